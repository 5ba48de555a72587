#pragma once
// The top of a display tree as its objects and its painter see it: a design
// surface of a fixed size, the render quality, and the change tracking that
// tells the painter what to repaint and where. Below the Stage, which adds
// pointer and keyboard input, so that neither the nodes nor the renderer need
// to know of input to reach the top of their tree.
#include <QRegion>
#include <QTransform>
#include <functional>
#include <vector>

#include "stage/DisplayContainer.h"
#include "stage/RenderCounters.h"

class Scheduler;

class DisplayRoot : public DisplayContainer {
public:
    enum class Quality { Low, High };

    DisplayRoot(Scheduler& scheduler, int width, int height);
    ~DisplayRoot() override;

    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }
    Quality quality() const { return quality_; }
    void setQuality(Quality q);
    Scheduler& scheduler() const { return scheduler_; }
    RenderCounters& renderCounters() { return renderCounters_; }
    const RenderCounters& renderCounters() const { return renderCounters_; }

    bool needsRepaint() const { return needsRepaint_; }
    // Everything repaints at the next paint (a new quality, an object gone).
    void requestRepaint();
    // The painter is done: what waited for the paint (work a drawing left for
    // later) hears it as Event::PAINTED.
    void repainted();
    // Called once after the first change since the last paint.
    std::function<void()> onRepaintNeeded;

    // The device pixels to repaint for what changed since the last call, and the
    // caches' new areas noted on the way: each changed area mapped through
    // `stageToDevice`, rounded outward by a pixel for antialiased edges, within
    // `device`. The tracking starts again from here.
    QRegion takeChanges(const QTransform& stageToDevice, const QRect& device);
    // Stage-unit areas waiting for the next takeChanges (tests).
    const std::vector<QRectF>& changedAreas() const { return changed_; }
    bool wholeChanged() const { return wholeChanged_; }
    // How many changes were noted so far: the renderer stamps a cache drawn
    // whole with it.
    quint64 changeCount() const { return changeCount_; }

    // An object dies: no pointer to it is kept.
    virtual void forget(const DisplayObject* object);
    // Dragging, for DisplayObject::startDrag; the root itself has no pointer.
    virtual void beginDrag(DisplayObject* /*object*/, const QRectF& /*bounds*/) {}
    virtual void endDrag(DisplayObject* /*object*/) {}
    // A text field's text, caret or preedit changed: whoever speaks to an
    // input method for the tree (the Stage) tells it.
    virtual void focusedFieldChanged() {}

private:
    friend class DisplayObject;
    // Changes are counted: a cache drawn whole after an object's latest change
    // needs nothing more from it (DisplayObject::markArea).
    quint64 noteChange(DisplayObject* object);
    quint64 countChange() { return ++changeCount_; }
    void markChanged(const QRectF& area) { changed_.push_back(area); }
    void askForPaint();

    Scheduler& scheduler_;
    int width_;
    int height_;
    Quality quality_ = Quality::High;
    bool needsRepaint_ = true;
    bool wholeChanged_ = true;
    std::vector<QRectF> changed_;
    // Objects whose area after the change is marked at the next takeChanges.
    std::vector<DisplayObject*> changedObjects_;
    quint64 changeCount_ = 0;
    RenderCounters renderCounters_;
};
