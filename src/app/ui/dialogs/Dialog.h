#pragma once
// The base of every Torvel screen and overlay: a display container drawn from a
// cached bitmap, so that the screen manager's fades and slides move one picture
// instead of redrawing the content. The screen manager owns the screens and
// calls the two hooks around each transition; subclasses own their art and
// controls as members.
#include <memory>

#include "stage/Art.h"
#include "stage/DisplayContainer.h"

class Dialog : public DisplayContainer {
public:
    // `opaque`: a full-screen Background picture lies beneath the content, so a
    // screen hides whatever is beneath it while it slides over it.
    explicit Dialog(bool opaque = true);
    ~Dialog() override;

    // The screen manager is about to fade this screen out (called again when a
    // second request arrives during that fade-out).
    virtual void transitionOutActions() {}
    // This screen has finished sliding in and is the current screen.
    virtual void transtionIncomplete() {}

protected:
    // Puts an art asset on the screen, above what is there, and keeps it alive
    // as long as the screen.
    Art* addArt(const QString& asset);

private:
    std::vector<std::unique_ptr<Art>> art_;
};
