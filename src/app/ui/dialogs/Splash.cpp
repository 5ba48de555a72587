/*
 * Gives the screen its name and its one piece of art.
 */
#include "app/ui/dialogs/Splash.h"

Splash::Splash() {
    setName(QStringLiteral("Splash"));
    addArt(QStringLiteral("Splash"));
}
