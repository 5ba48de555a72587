#pragma once
// A root with one screen on it and that screen's list picker, prepared as an
// owner prepares it; records the events that the owner and the screen hear.
#include <QStringList>

#include "WidgetFixture.h"
#include "widgets/List.h"
#include "widgets/ListDialog.h"
#include "widgets/ListPicker.h"

class ListItem;

class ListPickerTest : public WidgetTest {
protected:
    ListPickerTest();

    static QStringList rows(int count);
    List* list() { return picker.dialog()->list(); }
    // A point on row `index`, `down` units below its top, in stage coordinates.
    QPointF onRow(int index, double down = 48);
    double scroll() { return list()->elements()->y(); }
    bool isOpen() { return picker.parent() == &root; }

    DisplayContainer root;
    DisplayContainer screen;
    ListPicker picker{&root, &screen};
    QStringList chosen;  // labels of the listClick heard on the picker
    QStringList heard;   // what the owner hears: picker events and screen events
};
