#include "app/ui/dialogs/Check.h"

#include "app/Torvel.h"
#include "app/ui/dialogs/Confirm.h"
#include "app/ui/dialogs/Options.h"
#include "widgets/Title.h"

const QString Check::RELOAD_HOME_DIALOG = QStringLiteral("go_back");
const QString Check::HIDE_FOOTER_MENU = QStringLiteral("hide_footer");
const QString Check::SHOW_FOOTER_MENU = QStringLiteral("show_footer");

Check::Check(Torvel& root) : father(root) {
    setName(QStringLiteral("Check"));
    confirmDialog_mc = std::make_unique<Confirm>();
    title_mc = std::make_unique<Title>(QStringLiteral("Check"));
    addChild(title_mc.get());
}

Check::~Check() = default;

void Check::transitionOutActions() {}

void Check::transtionIncomplete() {}
