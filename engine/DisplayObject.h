#pragma once
// The display list. Invariants, one a line:
// - A parent owns its children (shared_ptr); a child keeps a plain back-pointer to its parent.
// - An object has at most one parent; adding it elsewhere takes it from the old one.
// - Transform order: scale, then rotate (degrees, clockwise on screen), then translate by (x, y).
// - Invisible objects are neither drawn nor hit; alpha multiplies down the tree.
// - Children draw in index order (index 0 at the back) and are hit-tested front to back.
// - Pointer input: an object with mouseEnabled = false is not a target itself; a
//   container with mouseChildren = false is the target for hits on any of its
//   descendants (if it is mouseEnabled) and otherwise lets them fall through.
// - A child that outlives its container has no parent any more.
// - The display list lives on the game's one thread.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Geometry.h"
#include "engine/Pointer.h"

namespace engine {

class DisplayObjectContainer;
class MovieClip;
class Stage;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject();
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    double x = 0, y = 0;
    double rotation = 0;  // degrees
    double scaleX = 1, scaleY = 1;
    double alpha = 1;
    bool visible = true;
    std::string name;
    bool mouseEnabled = true;

    DisplayObjectContainer* parent() const { return parent_; }
    // The root the object is attached to (itself when it has no parent).
    const DisplayObject* root() const;
    bool onStage() const;

    // Transform from this object's space to its parent's, and to stage space.
    Matrix localMatrix() const;
    Matrix worldMatrix() const;
    Point localToGlobal(Point p) const { return worldMatrix().apply(p); }
    Point globalToLocal(Point p) const { return worldMatrix().inverted().apply(p); }

    // Bounds of the object's own drawing (without children), in its own space.
    virtual Rect contentBounds() const { return {}; }
    // Bounds of the whole subtree in the space of `space` (nullptr = stage space).
    Rect getBounds(const DisplayObject* space) const;
    // Size in the parent's space. Setting it scales the object (a bar's width can be set);
    // a mirrored object (negative scale) stays mirrored.
    double width() const;
    double height() const;
    void setWidth(double w);
    void setHeight(double h);

    // Does a point in local space lie on this object's own drawing? (Its bounds, unless a
    // kind of object knows its outline better.) Every hit test asks this.
    virtual bool hitLocal(Point local) const { return contentBounds().contains(local.x, local.y); }
    // Does the stage point fall on the object's drawing or any visible descendant's?
    bool hitTestPoint(double stageX, double stageY) const;

    // Pointer handlers: one per type; setting one replaces the previous.
    void on(PointerType type, PointerHandler handler);
    void off(PointerType type);
    bool hasHandler(PointerType type) const;
    // Runs this object's handler for the event, if it has one (used by the dispatcher).
    void dispatchPointer(PointerEvent& e);

    // What kind of object this is (nullptr: not that kind); asked for every object every tick.
    DisplayObjectContainer* asContainer() { return container_; }
    MovieClip* asMovieClip() { return clip_; }

    // Drawing: the object draws itself (children are drawn by containers).
    virtual void draw(Canvas& canvas, const Matrix& world, float alpha);


private:
    friend class DisplayObjectContainer;
    friend class MovieClip;
    friend class Stage;
    DisplayObjectContainer* parent_ = nullptr;
    DisplayObjectContainer* container_ = nullptr;  // this, if it is a container
    MovieClip* clip_ = nullptr;                    // this, if it is a clip
    // How many clips this object's subtree holds, itself included: the stage's pass skips
    // a subtree with none (nothing in it would advance).
    size_t clipsWithin_ = 0;
    std::unique_ptr<std::array<PointerHandler, static_cast<size_t>(PointerType::Count)>> handlers_;
    // cached rotation trigonometry
    mutable double cachedRotation_ = 0, cos_ = 1, sin_ = 0;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

class DisplayObjectContainer : public DisplayObject {
public:
    DisplayObjectContainer() { container_ = this; }
    ~DisplayObjectContainer() override;

    bool mouseChildren = true;

    // add / addAt take the child from its old parent first. Indices are clamped.
    // Adding the container itself or one of its ancestors is refused (nullptr).
    DisplayObject* addChild(DisplayObjectPtr child);
    DisplayObject* addChildAt(DisplayObjectPtr child, size_t index);
    template <class T>
    T* add(std::shared_ptr<T> child) {
        T* raw = child.get();
        addChild(std::move(child));
        return raw;
    }
    // Removing returns the child so the caller may keep it; nullptr if it is not ours.
    DisplayObjectPtr removeChild(DisplayObject* child);
    DisplayObjectPtr removeChildAt(size_t index);
    void removeChildren();
    bool contains(const DisplayObject* descendant) const;
    size_t numChildren() const { return children_.size(); }
    DisplayObject* getChildAt(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    DisplayObjectPtr childPtr(const DisplayObject* child) const;
    // First child with that instance name, or nullptr.
    DisplayObject* getChildByName(std::string_view name) const;
    template <class T>
    T* child(std::string_view name) const { return dynamic_cast<T*>(getChildByName(name)); }
    // Follows dot-separated instance names ("startMenu_pop.menu_panel.tap3").
    DisplayObject* findPath(std::string_view path) const;
    long getChildIndex(const DisplayObject* child) const;  // -1 if not a child
    void setChildIndex(DisplayObject* child, size_t index);
    // Moves a child to the top of the stacking order.
    void raiseToTop(DisplayObject* child);

    void draw(Canvas& canvas, const Matrix& world, float alpha) override;

    const std::vector<DisplayObjectPtr>& children() const { return children_; }

private:
    friend class Stage;
    std::vector<DisplayObjectPtr> children_;
    // Moves with every add and every removal in any container: while it stands still, no
    // object has changed its parent, so none has come onto or left the stage.
    static inline uint64_t treeChanges_ = 0;
    // While the stage advances its clips, every object taken out of a container is held
    // here until the pass ends, so the pass never meets a freed object (nullptr: none).
    static inline std::vector<DisplayObjectPtr>* keptUntilPassEnds_ = nullptr;
};

// A plain container (a Sprite in editor terms).
class Sprite : public DisplayObjectContainer {};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
