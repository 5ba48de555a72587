// The online map service's address and key reach Home's map view from the
// services the application was built with, not from process-wide values, and
// the key never reaches the log.
#include "HomeFixture.h"
#include "map/view/MapView.h"
#include "support/LogCapture.h"

namespace {

class HomeMapService : public HomeFixture {};

TEST_F(HomeMapService, TheViewGetsTheAddressAndKeyOfItsServices) {
    const QString key = QStringLiteral("k3y-of-the-deployer");
    services.mapSiteAddress = QStringLiteral("https://tiles.example.org/{z}/{x}/{y}.png");
    services.mapKey = key;
    LogCapture log{LogCapture::AllCategories};
    openHome();
    bringMapUp();
    EXPECT_EQ(map().siteAddress(), services.mapSiteAddress);
    EXPECT_EQ(map().key(), key);
    EXPECT_FALSE(log.contains(key));

    // A fresh process with other services gets its own, nothing left over.
    services.mapSiteAddress.clear();
    services.mapKey.clear();
    restart();
    passSplash();
    bringMapUp();
    EXPECT_TRUE(map().siteAddress().isEmpty());
    EXPECT_TRUE(map().key().isEmpty());
}

}  // namespace
