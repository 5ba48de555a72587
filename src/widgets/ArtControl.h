#pragma once
// The base of the widget kit's controls: a container that owns one instance of
// an art asset (its only child at first) and builds its look from the values it
// was constructed with when it is first attached under the stage, or at every
// attach for controls that ask for it. Parts are looked up by name; a part the
// art lacks is reported in the debug log once and then skipped, so a control
// with incomplete art still comes up.
#include <QString>
#include <memory>

#include "stage/Art.h"
#include "stage/DisplayContainer.h"

class TextField;

class ArtControl : public DisplayContainer {
public:
    ~ArtControl() override;

    // The control's art, for owners and tests that need to reach a part.
    Art* art() const { return art_.get(); }

    // Builds now the looks that the controls in `root`'s subtree would build
    // on their first attach: a screen drawn into its image while idle, before
    // its first visit, is then drawn as that visit shows it, and the visit
    // copies the image instead of redrawing most of it.
    static void buildAhead(DisplayObject& root);

protected:
    enum class Build { OnFirstAttach, OnEveryAttach };
    explicit ArtControl(const QString& asset, Build when = Build::OnFirstAttach);

    // Builds the look; runs on the attach that `when` names.
    virtual void build() = 0;
    bool isBuilt() const { return built_; }

    // The named part, or null (with a warning) when the art has none.
    DisplayObject* part(const QString& name) const;
    TextField* textPart(const QString& name) const;

    // Put `object` where the placeholder part lies, in its place in the drawing
    // order, and hide the placeholder so it takes no input.
    void replacePlaceholder(DisplayObject* placeholder, DisplayObject* object);

    static void setShown(DisplayObject* part, bool shown) {
        if (part) part->setVisible(shown);
    }
    static void setPartWidth(DisplayObject* part, double width) {
        if (part) part->setWidth(width);
    }

private:
    std::unique_ptr<Art> art_;
    Build when_;
    bool built_ = false;
};
