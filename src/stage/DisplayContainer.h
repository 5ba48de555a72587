#pragma once
// A display object with ordered children, drawn bottom (index 0) to top.
// Children are not owned. Attaching under the stage sends added-to-stage to
// every object of the attached subtree; detaching sends removed-from-stage, while
// the objects are still attached. Attaching an object to itself or to one of its
// descendants, and removing an object that is not a child, are refused.
#include <vector>

#include "stage/DisplayObject.h"

class DisplayContainer : public DisplayObject {
public:
    DisplayContainer();
    ~DisplayContainer() override;

    bool addChild(DisplayObject* child);
    bool addChildAt(DisplayObject* child, int index);
    bool removeChild(DisplayObject* child);
    DisplayObject* removeChildAt(int index);
    void removeChildren();
    bool setChildIndex(DisplayObject* child, int index);

    int numChildren() const { return static_cast<int>(children_.size()); }
    DisplayObject* childAt(int index) const;
    int childIndex(const DisplayObject* child) const;  // -1 when not a child
    DisplayObject* childByName(const QString& name) const;
    // This container itself or any of its descendants.
    bool contains(const DisplayObject* object) const;
    const std::vector<DisplayObject*>& children() const { return children_; }

    // False: the children take no pointer input of their own, the container does.
    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }

    QRectF localBounds() const override;

private:
    friend class DisplayObject;
    void detachOnDestruction(DisplayObject* child);
    static void notifyStage(DisplayObject* root, bool onStage);

    std::vector<DisplayObject*> children_;
    bool mouseChildren_ = true;
};
