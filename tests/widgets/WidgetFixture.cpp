#include "WidgetFixture.h"

#include "stage/ArtLibrary.h"
#include "stage/DisplayObject.h"

namespace {
LogCapture* active = nullptr;
const QString kArtDirectory = QStringLiteral(TORVEL_TEST_DATA "/../../assets/art");
}  // namespace

LogCapture::LogCapture() : previous_(qInstallMessageHandler(&LogCapture::handler)) {
    active = this;
}

LogCapture::~LogCapture() {
    qInstallMessageHandler(previous_);
    active = nullptr;
}

void LogCapture::handler(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (active) active->lines_ << message;
}

bool LogCapture::contains(const QString& fragment) const {
    for (const QString& l : lines_)
        if (l.contains(fragment)) return true;
    return false;
}

WidgetTest::WidgetTest() {
    // Setting the directory drops the parsed art; keep it across tests.
    if (ArtLibrary::directory() != kArtDirectory) ArtLibrary::setDirectory(kArtDirectory);
}

QPointF WidgetTest::centreOf(const DisplayObject* object) {
    return object->boundsIn(nullptr).center();
}
