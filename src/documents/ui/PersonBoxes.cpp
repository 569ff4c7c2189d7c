#include "documents/ui/PersonBoxes.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <memory>

#include "documents/ui/TfrmFindProson.h"
#include "ui/Prompt.h"

namespace rx::ui {

namespace {

class PersonBoxFilter : public QObject {
 public:
  PersonBoxFilter(QLineEdit* box, Db& db, docs::PersonBox person, QLabel* department)
      : QObject(box), box_(box), db_(&db), person_(std::move(person)), department_(department) {}

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (object == box_) {
      if (event->type() == QEvent::KeyPress) {
        if (isEnterKey(*static_cast<QKeyEvent*>(event))) {
          findPerson(box_, *db_, person_, department_);
          return true;
        }
      } else if (event->type() == QEvent::MouseButtonDblClick) {
        findPerson(box_, *db_, person_, department_);
        return true;
      }
    }
    return QObject::eventFilter(object, event);
  }

 private:
  QLineEdit* box_;
  Db* db_;
  docs::PersonBox person_;
  QPointer<QLabel> department_;
};

}  // namespace

void attachPersonFinder(QLineEdit* box, Db& db, const docs::PersonBox& person,
                        QLabel* departmentLabel) {
  box->setToolTip(QStringLiteral("录入姓名拼音首字母，按回车"));
  box->setMaxLength(20);
  box->installEventFilter(new PersonBoxFilter(box, db, person, departmentLabel));
  // The department belongs to the person picked: a name typed by hand is a person the program
  // does not know, so the save asks for a pick again rather than keep another's department.
  if (departmentLabel)
    QObject::connect(box, &QLineEdit::textEdited, departmentLabel,
                     [label = QPointer<QLabel>(departmentLabel)] {
                       if (label) label->clear();
                     });
}

void findPerson(QLineEdit* box, Db& db, const docs::PersonBox& person, QLabel* departmentLabel) {
  QPointer<QLineEdit> target = box;
  QPointer<QLabel> department = departmentLabel;
  const bool setsDepartment = !person.departmentLabel.isEmpty();
  bool picked = false;
  auto finder = std::make_unique<TfrmFindProson>(
      db, person.targetKey, box->text(),
      [target, department, setsDepartment, &picked](const FinderDialog::Row& row) {
        if (target) target->setText(row(QStringLiteral("人员姓名")));
        if (setsDepartment && department) department->setText(row(QStringLiteral("部门名称")));
        picked = true;
      },
      box->window());
  Prompt::get().exec(finder.get());
  // The person is chosen: the clerk goes on to the next box (Enter here again would only open
  // the finder once more). Without a pick the box keeps the focus for another try.
  if (picked && target) focusNextBox(target);
}

}  // namespace rx::ui
