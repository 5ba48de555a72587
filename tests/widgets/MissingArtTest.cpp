// Controls whose art lacks its parts still come up, take input and log what is missing.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "WidgetFixture.h"
#include "stage/ArtLibrary.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"
#include "widgets/CircleLoader.h"
#include "widgets/ComboBox.h"
#include "widgets/Footer.h"
#include "widgets/Label.h"
#include "widgets/ListPicker.h"
#include "widgets/TextInput.h"
#include "widgets/Title.h"

// Every asset is replaced by one 10 by 10 rectangle without named parts, then the controls are
// built, tapped, relabelled and run forward in time. Apart from the label, screen and log checks,
// coming through without a crash is the test.
TEST_F(WidgetTest, ControlsWithoutTheirPartsComeUpAndSayWhatIsMissing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A drawable asset with no parts at all stands for every control.
    const QByteArray bare =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 "
        "10\">"
        "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#000\"/></svg>";
    for (const char* asset : {"Title", "Label", "Button", "ComboBox", "TextInput", "CheckBox",
                              "CircleLoader", "ListItem", "ListDialog", "ListPicker", "Footer"}) {
        ASSERT_TRUE(
            writeFile(QDir(dir.path()).filePath(QString::fromLatin1(asset) + ".svg"), bare));
    }
    // Replaces the directory the WidgetTest constructor has set. It needs no resetting, since that
    // constructor runs again for the next test.
    ArtLibrary::setDirectory(dir.path());
    // Capturing starts before the first control is built, so messages logged during construction
    // count too.
    LogCapture log;
    {
        // Declared first and so destroyed last, after the controls added to them.
        DisplayContainer root, screen;
        stage().addChild(&root);
        root.addChild(&screen);
        Title title(QStringLiteral("Home"));
        Label label(QStringLiteral("Distance:"));
        Button button(QStringLiteral("Find"), 150, Button::TRIGGER);
        ComboBox combo(QStringLiteral("500 m"));
        TextInput input(QStringLiteral("Address"));
        CheckBox check;
        CircleLoader loader;
        Footer footer(QStringLiteral("Ok"), QStringLiteral("Cancel"), QStringLiteral("More"));
        for (DisplayObject* o : std::initializer_list<DisplayObject*>{
                 &title, &label, &button, &combo, &input, &check, &loader, &footer})
            screen.addChild(o);
        ListPicker picker(&root, &screen);
        root.addChild(&picker);
        picker.show({QStringLiteral("a"), QStringLiteral("b")});
        // No control was given a position, so this point is not aimed at one of them in
        // particular.
        tap(QPointF(5, 5));
        button.setLabel(QStringLiteral("Go"));
        combo.setLabel(QStringLiteral("1 km"));
        EXPECT_EQ(combo.label(), "1 km");
        check.setSelected(true);
        advance(1000);
        // Set between the two show calls, so that the second one runs under the override.
        runtime.application().setCpuArchitectureOverride(QStringLiteral("ARM"));
        picker.show({QStringLiteral("c")});
        runtime.application().deliverKeyUp(Application::BACK);
        advance(1000);
        // The screen handed to the picker must be showing once the back key has been delivered and
        // another 1000 ms have run.
        EXPECT_TRUE(screen.visible());
    }
    EXPECT_TRUE(log.contains("Button has no part hit"));
    EXPECT_TRUE(log.contains("CircleLoader has no part loader_mc"));
    EXPECT_TRUE(log.contains("ListPicker has no part block"));
}
