/*
 * Shows the help page built into the program's resources in a non-modal window, with a contents
 * list made from the page's headings. Each call to the static helpers reads the page text again:
 * sections() collects every h2 and h3 that carries an id, with its title stripped of tags, and
 * anchors() collects every id anywhere on the page. openAt checks an anchor against anchors() and
 * moves the browser there. markContents then selects the contents entry of the section holding the
 * current anchor, found by sectionOf. showAt reuses one help window per parent.
 */
#include "app/TfrmHelp.h"

#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace rx {

namespace {

QString pageText() {
  QFile f(QStringLiteral(":/help/help.html"));
  // A resource that cannot be opened gives empty text: no sections, no anchors and an empty
  // contents list.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

// The section (h2 or h3 with an id) an anchor stands in: itself, or the last one before it.
QString sectionOf(const QString& anchor) {
  // Read once per run and kept, unlike sections() and anchors(), which read the page on every
  // call.
  static const QString text = pageText();
  const qsizetype at = text.indexOf(QStringLiteral("id=\"%1\"").arg(anchor));
  // An anchor whose id is not in the page has no section, so markContents leaves the selection as
  // it is.
  if (at < 0) return {};
  static const QRegularExpression heading(QStringLiteral(R"re(<h[23]\b[^>]*\bid="([^"]+)")re"));
  QString section;
  for (auto it = heading.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    // Matches come in page order, so the last heading starting before the id is its section; a
    // heading's own id comes after its start, so it maps to itself.
    if (m.capturedStart() > at) break;
    section = m.captured(1);
  }
  return section;
}

// Tab leaves the page for the contents instead of walking the page's links one by one: the
// contents reach every section, and the page reads with the arrow and page keys.
class HelpText : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;

 protected:
  // Skips QTextBrowser's version, which steps through the page's links, and uses the plain widget
  // focus chain.
  bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

}  // namespace

QUrl TfrmHelp::pageUrl() { return QUrl(QStringLiteral("qrc:/help/help.html")); }

QList<TfrmHelp::Section> TfrmHelp::sections() {
  static const QRegularExpression heading(
      QStringLiteral(R"re(<h([23])\b[^>]*\bid="([^"]+)"[^>]*>(.*?)</h\1>)re"),
      QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
  QList<Section> out;
  const QString text = pageText();
  for (auto it = heading.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    QString title = m.captured(3);
    // Inner markup is dropped and whitespace collapsed: "<b>A</b>\n B" becomes "A B".
    title.remove(tag);
    out.push_back({m.captured(2), title.simplified(), m.captured(1).toInt()});
  }
  return out;
}

QStringList TfrmHelp::anchors() {
  static const QRegularExpression id(QStringLiteral(R"re(\bid="([^"]+)")re"));
  QStringList out;
  const QString text = pageText();
  for (auto it = id.globalMatch(text); it.hasNext();) out << it.next().captured(1);
  return out;
}

TfrmHelp* TfrmHelp::showAt(QWidget* parent, const QString& anchor) {
  // Only a direct child counts, so each parent has at most one help window; with no parent a new
  // one is made on every call.
  auto* help =
      parent ? parent->findChild<TfrmHelp*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  if (!help) help = new TfrmHelp(parent);
  help->openAt(anchor);
  help->show();
  help->raise();
  help->activateWindow();
  return help;
}

TfrmHelp::TfrmHelp(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmHelp"));
  setWindowTitle(QStringLiteral("榕溪物品管理软件 使用帮助"));
  // A window beside the program's own, not a box: it stays open while the clerk works on.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinMaxButtonsHint);
  setModal(false);
  resize(960, 680);

  btnBack = new QToolButton(this);
  btnBack->setObjectName(QStringLiteral("btnBack"));
  btnBack->setText(QStringLiteral("后退"));
  btnBack->setToolTip(QStringLiteral("后退（Alt+←）"));
  btnBack->setArrowType(Qt::LeftArrow);
  btnBack->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  btnForward = new QToolButton(this);
  btnForward->setObjectName(QStringLiteral("btnForward"));
  btnForward->setText(QStringLiteral("前进"));
  btnForward->setToolTip(QStringLiteral("前进（Alt+→）"));
  btnForward->setArrowType(Qt::RightArrow);
  btnForward->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  for (QToolButton* b : {btnBack, btnForward}) {
    b->setEnabled(false);
    b->setFocusPolicy(Qt::NoFocus);  // Alt+← and Alt+→ in the page do the same
  }

  lstContents = new QListWidget(this);
  lstContents->setObjectName(QStringLiteral("lstContents"));
  for (const Section& s : sections()) {
    // Level-3 entries are indented with two full-width spaces; the anchor is kept in UserRole for
    // openAt.
    auto* item = new QListWidgetItem((s.level == 3 ? QStringLiteral("　　") : QString()) + s.title,
                                     lstContents);
    item->setData(Qt::UserRole, s.anchor);
  }
  txtHelp = new HelpText(this);
  txtHelp->setObjectName(QStringLiteral("txtHelp"));
  // Links that leave the page open in the system's browser.
  txtHelp->setOpenExternalLinks(true);
  txtHelp->setTabChangesFocus(true);
  // The page brings its own colours, chosen for white paper: it keeps that paper whatever the
  // desktop's theme, so its text stays readable.
  QPalette paper = txtHelp->palette();
  paper.setColor(QPalette::Base, Qt::white);
  paper.setColor(QPalette::Text, Qt::black);
  txtHelp->setPalette(paper);

  auto* split = new QSplitter(this);
  split->addWidget(lstContents);
  split->addWidget(txtHelp);
  // Only the page grows when the window widens; 230 and 730 are the starting widths.
  split->setStretchFactor(1, 1);
  split->setSizes({230, 730});

  auto* top = new QHBoxLayout;
  top->addWidget(btnBack);
  top->addWidget(btnForward);
  top->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(split, 1);
  setTabOrder(lstContents, txtHelp);

  connect(btnBack, &QToolButton::clicked, txtHelp, &QTextBrowser::backward);
  connect(btnForward, &QToolButton::clicked, txtHelp, &QTextBrowser::forward);
  connect(txtHelp, &QTextBrowser::backwardAvailable, btnBack, &QToolButton::setEnabled);
  connect(txtHelp, &QTextBrowser::forwardAvailable, btnForward, &QToolButton::setEnabled);
  // Back, Forward and followed links change the source, and the contents follow.
  connect(txtHelp, &QTextBrowser::sourceChanged, this, [this] { markContents(); });
  // itemActivated covers keyboard activation and itemClicked a single click; both open the entry's
  // anchor.
  connect(lstContents, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { openAt(item->data(Qt::UserRole).toString()); });
  connect(lstContents, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { openAt(item->data(Qt::UserRole).toString()); });
}

void TfrmHelp::openAt(const QString& anchor) {
  QUrl url = pageUrl();
  // An unknown anchor opens the page's top instead of a fragment the page lacks.
  if (!anchor.isEmpty() && anchors().contains(anchor)) url.setFragment(anchor);
  if (url == txtHelp->source() && !url.fragment().isEmpty()) {
    txtHelp->scrollToAnchor(url.fragment());  // already there: only back into view
  } else {
    txtHelp->setSource(url);
    // A page opened without a fragment starts at its top, even if it was scrolled before.
    if (url.fragment().isEmpty()) txtHelp->verticalScrollBar()->setValue(0);
  }
  // Called here as well, because scrolling to an anchor changes no source and so sends no
  // sourceChanged.
  markContents();
}

QString TfrmHelp::currentAnchor() const { return txtHelp->source().fragment(); }

void TfrmHelp::markContents() {
  const QString section = sectionOf(currentAnchor());
  for (int i = 0; i < lstContents->count(); ++i) {
    QListWidgetItem* item = lstContents->item(i);
    // Entries hold the non-empty ids the regex captured, so a current anchor outside every section
    // selects nothing.
    if (item->data(Qt::UserRole).toString() == section) {
      QSignalBlocker quiet(lstContents);
      lstContents->setCurrentItem(item);
      lstContents->scrollToItem(item);
      return;
    }
  }
}

}  // namespace rx
