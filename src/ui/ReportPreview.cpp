#include "ui/ReportPreview.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>

#include "ui/Prompt.h"

namespace rx::ui {

ReportPreview::ReportPreview(report::Report report, QWidget* parent)
    : QPrintPreviewDialog(parent), report_(std::move(report)) {
  setObjectName(QStringLiteral("ReportPreview"));
  setWindowTitle(QStringLiteral("打印预览 - ") + report_.jobName());
  QPrinter* p = printer();
  // The layouts are placed on the paper itself, margins included.
  p->setFullPage(true);
  report::setUpA4(*p, report::isLandscape(report_));
  p->setDocName(report_.jobName());
  p->setCreator(QStringLiteral("榕溪物品管理软件"));
  connect(this, &QPrintPreviewDialog::paintRequested, this,
          [this](QPrinter* printer) { report::paint(report_, *printer); });

  savePdf_ = new QAction(QStringLiteral("另存为PDF（&S）"), this);
  savePdf_->setObjectName(QStringLiteral("actionSavePdf"));
  savePdf_->setToolTip(QStringLiteral("把当前单据保存为 PDF 文件（Alt+S）"));
  // A tool bar button shows no mnemonic of its own: the letter is the action's shortcut.
  savePdf_->setShortcut(QKeySequence::mnemonic(savePdf_->text()));
  connect(savePdf_, &QAction::triggered, this, [this] { saveAsPdf(); });
  if (auto* bar = findChild<QToolBar*>()) {
    bar->addSeparator();
    bar->addAction(savePdf_);
  } else {
    addAction(savePdf_);
  }
  // Room for a whole A4 page, but never larger than the screen: the clerk must reach the
  // page's foot and the window's edges on a small display.
  QSize size(980, 900);
  if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size() * 0.95);
  resize(size);
}

bool ReportPreview::saveAsPdf() {
  const QString suggested = QDir::home().filePath(report_.suggestedFileName());
  QString path = Prompt::get().saveFile(this, QStringLiteral("另存为PDF"), suggested,
                                        QStringLiteral("PDF 文件 (*.pdf)"));
  if (path.isEmpty()) return false;
  if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
  if (!report::savePdf(report_, path)) {
    Prompt::get().message(this, QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(path),
                          QStringLiteral("另存为PDF"), Prompt::Icon::Warning);
    return false;
  }
  return true;
}

}  // namespace rx::ui
