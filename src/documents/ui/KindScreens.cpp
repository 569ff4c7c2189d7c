// The entry screen and the register of every document kind, opened by the class names the kind's
// module declares. A kind needs no screen class of its own: the classes that exist (TfrmIN_CG with
// its supplier box, the thin named ones) are registered one by one and take precedence.
#include "documents/DocumentKinds.h"
#include "documents/Registers.h"
#include "documents/ui/EntryScreen.h"
#include "documents/ui/RegisterScreen.h"

namespace rx::ui {

namespace {

const bool kindScreens = registerScreenSource(
    {[] {
       QStringList names;
       for (const docs::DocumentKind& k : docs::documentKinds())
         names << k.entry.entryClass << k.reg.registerClass;
       return names;
     },
     [](const QString& className) -> ScreenFactory {
       if (const docs::DocumentKind* k = docs::findByEntryClass(className))
         return [k](const ScreenContext& c, QWidget* parent) -> QWidget* {
           return new EntryScreen(c, *k, parent);
         };
       if (const registers::RegisterDescriptor* r = registers::findRegister(className))
         return [r](const ScreenContext& c, QWidget* parent) -> QWidget* {
           return new RegisterScreen(c, *r, parent);
         };
       return {};
     }});

}  // namespace

}  // namespace rx::ui
