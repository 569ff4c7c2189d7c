// The summary list and the statistics of every document kind that has them, opened by the class
// names the kind's module declares; the named classes registered one by one take precedence.
#include "views/Summaries.h"
#include "views/ui/SummaryScreen.h"

namespace rx::ui {

namespace {

const bool summaryScreens =
    registerScreenSource({[] {
                            QStringList names;
                            for (const views::SummaryDescriptor& d : views::summaryLists())
                              names << d.query.className;
                            for (const views::SummaryDescriptor& d : views::statistics())
                              names << d.query.className;
                            return names;
                          },
                          [](const QString& className) -> ScreenFactory {
                            const views::SummaryDescriptor* d = views::findSummary(className);
                            if (!d) return {};
                            return [d](const ScreenContext& c, QWidget* parent) -> QWidget* {
                              return new SummaryScreen(c, *d, parent);
                            };
                          }});

}  // namespace

}  // namespace rx::ui
