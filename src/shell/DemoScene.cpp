/*
 * Builds a fixed 480 by 800 scene in its constructor and then keeps itself going through two
 * callbacks. A change in the input field copies its text into the echo field, and the end of each
 * ball movement starts the next one. The members own the display objects, while addChild() gets
 * plain pointers to them.
 */
#include "shell/DemoScene.h"

#include "stage/Runtime.h"
#include "stage/Shape.h"
#include "stage/TextField.h"

DemoScene::DemoScene()
    : background_(std::make_unique<Shape>()),
      ball_(std::make_unique<Shape>()),
      title_(std::make_unique<TextField>()),
      inputFrame_(std::make_unique<Shape>()),
      input_(std::make_unique<TextField>()),
      echo_(std::make_unique<TextField>()) {
    background_->beginFill(QColor("#F4F8FC"));
    background_->drawRect(0, 0, 480, 800);
    background_->beginFill(QColor("#005BB5"));
    background_->drawRoundRect(0, 0, 480, 90, {0, 0, 24, 24});
    addChild(background_.get());

    TextFormat titleFormat;
    titleFormat.size = 34;
    titleFormat.bold = true;
    titleFormat.color = Qt::white;
    title_->setFormat(titleFormat);
    title_->setAutoSize(TextField::AutoSize::Left);
    title_->setText(QStringLiteral("Torvel stage"));
    title_->setPosition(24, 20);
    addChild(title_.get());

    ball_->beginFill(QColor("#0076EB"));
    ball_->lineStyle(4, QColor("#005BB5"));
    ball_->drawCircle(0, 0, 40);
    ball_->setPosition(80, 220);
    addChild(ball_.get());

    inputFrame_->beginFill(Qt::white);
    inputFrame_->lineStyle(2, QColor("#88C4FF"));
    inputFrame_->drawRoundRect(20, 420, 440, 64, CornerRadii::all(10));
    addChild(inputFrame_.get());

    TextFormat inputFormat;
    inputFormat.size = 26;
    inputFormat.color = QColor("#005BB5");
    input_->setFormat(inputFormat);
    input_->setType(TextField::Type::Input);
    // The field sits 12 inside its frame on the left and right: the frame spans 20 to 460, the
    // text 32 to 448.
    input_->setPosition(32, 432);
    input_->setWidth(416);
    input_->setHeight(44);
    input_->setText(QStringLiteral("Type here"));
    addChild(input_.get());

    TextFormat echoFormat = inputFormat;
    echoFormat.size = 22;
    echoFormat.color = QColor("#333333");
    echo_->setFormat(echoFormat);
    echo_->setWordWrap(true);
    echo_->setPosition(20, 510);
    echo_->setWidth(440);
    echo_->setHeight(200);
    echo_->setText(QStringLiteral("Tap the field and type: the text below follows."));
    addChild(echo_.get());
    input_->addEventListener(TextField::CHANGE, [this](Event&) { echo_->setText(input_->text()); });

    bounce();
}

// Defined here because the header only forward-declares Shape and TextField, and unique_ptr needs
// the full types to delete them.
DemoScene::~DemoScene() = default;

void DemoScene::bounce() {
    Animator& a = Runtime::current().animator();
    // 240 is the middle of the scene. From 80 the target is 400; on arrival there x is no longer
    // below 240, so the next target is 80.
    const double target = ball_->x() < 240 ? 400 : 80;
    a.to(ball_.get(), 1.2, {{Prop::X, target}}, {0.0, Ease::SineOut, [this] { bounce(); }});
}
