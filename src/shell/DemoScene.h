#pragma once
// A small scene that exercises the platform layer in a real window: text, a
// shape, an animation and a text input. Shown with --demo.
#include <memory>

#include "stage/DisplayContainer.h"

class Shape;
class TextField;

class DemoScene final : public DisplayContainer {
public:
    DemoScene();
    ~DemoScene() override;

private:
    void bounce();

    std::unique_ptr<Shape> background_;
    std::unique_ptr<Shape> ball_;
    std::unique_ptr<TextField> title_;
    std::unique_ptr<Shape> inputFrame_;
    std::unique_ptr<TextField> input_;
    std::unique_ptr<TextField> echo_;
};
