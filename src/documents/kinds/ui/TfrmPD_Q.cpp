// "盘点查询": the register of the stock counts. Beyond what every register does it posts a count
// (过账), opens an open one to go on counting (继续盘点, also Enter on the lines' list of an open
// count's), and deletes a count as a whole: an open one simply, a posted one with what it booked
// reversed.
#include "documents/Registers.h"
#include "documents/kinds/Count.h"
#include "documents/kinds/ui/TfrmPD_In.h"
#include "documents/ui/RegisterScreen.h"
#include "ui/Prompt.h"

namespace count = rx::docs::count;
using rx::ui::Prompt;

namespace rx::ui {

namespace {

const rx::registers::RegisterDescriptor& countRegister() {
  return rx::registers::registerOfClass(QStringLiteral("TfrmPD_Q"));
}

class TfrmPD_Q : public RegisterScreen {
 public:
  TfrmPD_Q(const ScreenContext& context, QWidget* parent)
      : RegisterScreen(context, countRegister(), parent) {}

 protected:
  void runUpperCommand(const QString& item) override {
    if (item == QLatin1String("G1")) return postCurrent();
    if (item == QLatin1String("E1")) return continueCurrent();
    RegisterScreen::runUpperCommand(item);
  }

  void D1Click() override {
    if (currentNumber().isEmpty()) return;
    Prompt::get().message(this, descriptor().kind->reg.deleteInfoMessage + currentNumber(), {},
                          Prompt::Icon::Information);
    const bool posted = isPosted();
    const QString question =
        posted ? QStringLiteral("该盘点单已过账，删除将冲回它过账时调整的库存。确认要删除吗？")
               : QStringLiteral("确认要删除吗？该删除将不可恢复！");
    if (!Prompt::get().question(this, question, QStringLiteral("删除"))) return;
    const Check c = count::remove(session(), currentNumber());
    if (c.failed()) Prompt::get().message(this, c.message, {}, Prompt::Icon::Information);
    myRef();
  }

 private:
  bool isPosted() {
    const std::optional<count::CountSheet> s = count::loadSheet(session().db(), currentNumber());
    return s && s->posted;
  }

  void postCurrent() {
    if (currentNumber().isEmpty()) return;
    if (isPosted()) {
      Prompt::get().message(this, QStringLiteral("该盘点单已过账！"), {},
                            Prompt::Icon::Information);
      return;
    }
    const std::vector<count::Drift> moved = count::drift(session().db(), currentNumber());
    if (!Prompt::get().question(this, count::postQuestion(moved), count::kPostCaption)) return;
    const Check c = count::post(session(), currentNumber());
    Prompt::get().message(this, c.failed() ? c.message : count::kPostedMessage, {},
                          Prompt::Icon::Information);
    myRef();
  }

  // An open count is gone on with on its entry screen; a posted one is shown there to read.
  void continueCurrent() {
    if (currentNumber().isEmpty() || !context().mayOpen(QStringLiteral("TfrmPD_In"))) return;
    auto detail = std::make_shared<CountIntent>();
    detail->number = currentNumber();
    ScreenIntent intent;
    intent.caller = this;
    intent.detail = detail;
    context().openScreen(QStringLiteral("TfrmPD_In"), intent);
    myRef();
  }
};

}  // namespace

}  // namespace rx::ui

static const bool rxRegisteredPD_Q =
    rx::ui::registerScreen("TfrmPD_Q", [](const rx::ui::ScreenContext& c, QWidget* p) -> QWidget* {
      return new rx::ui::TfrmPD_Q(c, p);
    });
