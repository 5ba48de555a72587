#include "app/ui/dialogs/Home.h"

#include "app/Torvel.h"
#include "app/ui/dialogs/Options.h"
#include "widgets/Title.h"

const QString Home::LOAD_CHECK_DIALOG = QStringLiteral("load_check");

Home::Home(Torvel& root) : father(root) {
    setName(QStringLiteral("Home"));
    initUI();
}

Home::~Home() = default;

void Home::initUI() {
    // The texts are the language's at construction; a new language needs a restart.
    title_mc = std::make_unique<Title>(QStringLiteral("Home"));
    addChild(title_mc.get());
}

void Home::transitionOutActions() {}

void Home::transtionIncomplete() {}
