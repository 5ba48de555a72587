#include "app/ui/dialogs/Bookmarks.h"

#include "app/AppServices.h"
#include "app/Torvel.h"
#include "app/ui/dialogs/Confirm.h"
#include "app/ui/dialogs/Options.h"
#include "storage/SqlConnectionManagerBookmarks.h"
#include "widgets/Title.h"

const QString Bookmarks::LOAD_CHECK_DIALOG = QStringLiteral("load_check");
const QString Bookmarks::HIDE_FOOTER_MENU = QStringLiteral("hide_footer");
const QString Bookmarks::SHOW_FOOTER_MENU = QStringLiteral("show_footer");

Bookmarks::Bookmarks(Torvel& root) : father(root) {
    setName(QStringLiteral("Bookmarks"));
    confirmDialog_mc = std::make_unique<Confirm>();
    const bool italian = Options::SELECTED_LANGUAGE == Options::ITA;
    title_mc =
        std::make_unique<Title>(italian ? QStringLiteral("Preferiti") : QStringLiteral("Bookmars"));
    addChild(title_mc.get());
    sqlManager = std::make_unique<SqlConnectionManagerBookmarks>(father.services().dataDirectory);
    sqlManager->openDatabaseConnection();
}

Bookmarks::~Bookmarks() = default;

void Bookmarks::transitionOutActions() {}
