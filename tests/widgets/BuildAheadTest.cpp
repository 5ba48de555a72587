// A screen's controls built ahead of their first attach: the screen drawn
// into its image while idle then shows what its first visit shows, so that
// the visit changes nothing in the image, and the attach builds nothing again.
#include <gtest/gtest.h>

#include <QSizeF>

#include "WidgetFixture.h"
#include "stage/DisplayContainer.h"
#include "stage/Renderer.h"
#include "stage/TextField.h"
#include "widgets/ArtControl.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/Label.h"

namespace {
// A screen as the application's are: cached, controls nested in a group.
struct Screen {
    DisplayContainer root;
    DisplayContainer group;
    Button save{QStringLiteral("Save"), 170};
    ComboBox combo{QStringLiteral("500m"), 300};
    Label label{QStringLiteral("Set radius")};

    Screen() {
        root.setCacheAsBitmap(true);
        combo.setPosition(20, 120);
        label.setPosition(20, 60);
        save.setPosition(150, 400);
        group.addChild(&label);
        group.addChild(&combo);
        root.addChild(&group);
        root.addChild(&save);
    }
};
}  // namespace

TEST_F(WidgetTest, AScreenBuiltAheadAndDrawnWhileIdleIsUnchangedByItsFirstVisit) {
    Screen screen;
    ArtControl::buildAhead(screen.root);
    EXPECT_EQ(screen.save.art()->textPart("field")->text(), "Save") << "built before any attach";
    EXPECT_NEAR(screen.save.art()->part("field")->width(), 170, 1e-9);
    Renderer::prepare(screen.root, stage(), QSizeF(480, 800));
    ASSERT_FALSE(screen.root.bitmapCache().dirty);

    stage().addChild(&screen.root);
    EXPECT_FALSE(screen.root.bitmapCache().dirty);
    EXPECT_TRUE(screen.root.bitmapCache().changed.empty()) << "the visit redrew part of the image";
    stage().removeChild(&screen.root);
}

TEST_F(WidgetTest, AControlBuiltAheadKeepsWhatItsOwnerSetUntilItsAttach) {
    Button button(QStringLiteral("Go"));
    ArtControl::buildAhead(button);
    button.setLabel(QStringLiteral("Vai"));
    stage().addChild(&button);
    EXPECT_EQ(button.art()->textPart("field")->text(), "Vai") << "built again at the attach";
    stage().removeChild(&button);
}
