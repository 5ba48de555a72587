#pragma once
// Hears of every display object that dies while it lives, so that whatever
// holds objects by pointer above the display tree (the animator, the stage's
// input state) drops them. The newest watch hears; it hands on to none.
class DisplayObject;

class DisplayObjectWatch {
public:
    DisplayObjectWatch(const DisplayObjectWatch&) = delete;
    DisplayObjectWatch& operator=(const DisplayObjectWatch&) = delete;

    virtual void forget(const DisplayObject* object) = 0;
    // Called as `object` dies.
    static void dying(const DisplayObject* object);

protected:
    DisplayObjectWatch();
    virtual ~DisplayObjectWatch();

private:
    DisplayObjectWatch* previous_;
};
