/*
 * Points ArtLibrary at the project's own art before each test and finds the stage point at which
 * to press a control.
 */
#include "WidgetFixture.h"

#include "stage/ArtLibrary.h"
#include "stage/DisplayObject.h"

namespace {
const QString kArtDirectory = QStringLiteral(TORVEL_TEST_DATA "/../../assets/art");
}  // namespace

WidgetTest::WidgetTest() {
    ArtLibrary::setDirectory(kArtDirectory);
}

QPointF WidgetTest::centreOf(const DisplayObject* object) {
    return object->boundsIn(nullptr).center();
}
