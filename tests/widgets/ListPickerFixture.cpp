/*
 * Builds the tree of root, screen and picker, then has listeners append to one shared list in
 * order of arrival, so tests can compare the sequence of events across picker and screen.
 */
#include "ListPickerFixture.h"

#include "widgets/ListEvent.h"
#include "widgets/ListItem.h"

ListPickerTest::ListPickerTest() {
    root.setName(QStringLiteral("root"));
    screen.setName(QStringLiteral("screen"));
    stage().addChild(&root);
    root.addChild(&screen);
    root.addChild(&picker);  // the owner's single attach
    picker.on<ListEvent>(ListEvent::CLICK, [this](ListEvent& e) {
        chosen << e.label;
        heard << QStringLiteral("picker:listClick");
    });
    for (const QString& type : {ListPicker::ON_OPEN, ListPicker::ON_CLOSE}) {
        picker.addEventListener(type, [this, type](Event&) { heard << "picker:" + type; });
        screen.addEventListener(type, [this, type](Event&) { heard << "screen:" + type; });
    }
}

QStringList ListPickerTest::rows(int count) {
    QStringList out;
    // Texts count from 1 and indices from 0, so item 6 is "Row 7".
    for (int i = 1; i <= count; ++i) out << QStringLiteral("Row %1").arg(i);
    return out;
}

QPointF ListPickerTest::onRow(int index, double down) {
    return list()->item(index)->localToGlobal(QPointF(200, down));
}
