#pragma once
// The splash screen: the Torvel picture shown at launch until the first tap.
// The screen manager owns it, fades it in, listens for the tap and takes it off
// the root for good after the first switch.
#include "app/ui/dialogs/Dialog.h"

class Splash final : public Dialog {
public:
    Splash();
};
