#pragma once
// The credits screen: art only, reached from the footer menu's Credits button
// and left by the footer menu or Back. Owned by the screen manager.
#include "app/ui/dialogs/Dialog.h"

class Credits final : public Dialog {
public:
    Credits();
};
