#include "ui/TextLimit.h"

#include <QLineEdit>
#include <QToolTip>
#include <QValidator>
#include <algorithm>

namespace rx::ui {

namespace {

// QLineEdit's own maximum length cuts a paste to what fits without a word; a validator sees the
// whole text the edit would make and can refuse it, and the box reports the refusal.
class LengthLimit : public QValidator {
 public:
  LengthLimit(int maxChars, QObject* parent) : QValidator(parent), maxChars_(maxChars) {}
  State validate(QString& input, int&) const override {
    return input.size() > maxChars_ ? Invalid : Acceptable;
  }
  int maxChars() const { return maxChars_; }

 private:
  int maxChars_;
};

constexpr int kNoLimit = 32767;  // QLineEdit's default maximum length

}  // namespace

void limitText(QLineEdit* box, int maxChars) {
  if (!box || maxChars <= 0) return;
  int limit = maxChars;
  if (box->maxLength() < kNoLimit) limit = std::min(limit, box->maxLength());
  if (const auto* old = dynamic_cast<const LengthLimit*>(box->validator()))
    limit = std::min(limit, old->maxChars());
  box->setMaxLength(kNoLimit);
  box->setValidator(new LengthLimit(limit, box));
  QObject::connect(box, &QLineEdit::inputRejected, box, [box, limit] {
    QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())),
                       QStringLiteral("此处最多录入 %1 个字，超出的文字没有录入。").arg(limit),
                       box);
  });
}

int textLimit(const QLineEdit* box) {
  const auto* v = box ? dynamic_cast<const LengthLimit*>(box->validator()) : nullptr;
  return v ? v->maxChars() : 0;
}

}  // namespace rx::ui
