/*
 * Keeps a tree of drawable objects and answers questions about it: where an object lies, what a
 * point hits and what gets drawn. Geometry starts from localMatrix, and worldMatrix chains it up
 * through the parents, while bounds, hit tests and drawing carry the product down through the
 * children. Adding and removing go through addChildAt and removeChildAt, which keep the parent
 * pointer, the shared change counter and the clip counts of all ancestors in step.
 */
#include "engine/DisplayObject.h"

#include <algorithm>
#include <cmath>

#include "engine/StableMath.h"

namespace engine {

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() = default;

const DisplayObject* DisplayObject::root() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

Matrix DisplayObject::localMatrix() const {
    // The sine and cosine are recomputed only when rotation differs from the cached angle. The
    // initial cache (0 degrees, cos 1, sin 0) already agrees with itself, so an unrotated object
    // never computes them.
    if (rotation != cachedRotation_) {
        cachedRotation_ = rotation;
        double rad = rotation * (M_PI / 180.0);
        cos_ = stable::cos(rad);
        sin_ = stable::sin(rad);
    }
    return {cos_ * scaleX, sin_ * scaleX, -sin_ * scaleY, cos_ * scaleY, x, y};
}

Matrix DisplayObject::worldMatrix() const {
    Matrix m = localMatrix();
    // Each parent's matrix multiplies from the left, so the object's own transform applies first
    // and the root's last.
    for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

// Maps every object's own rectangle straight into the target space and unites the results. Hidden
// children are left out with their subtrees, but the visibility of the starting object is not
// looked at.
static Rect boundsThrough(const DisplayObject& o, const Matrix& toSpace) {
    Rect r;
    Rect own = o.contentBounds();
    if (!own.empty()) r = toSpace.mapRect(own);
    if (auto* c = const_cast<DisplayObject&>(o).asContainer()) {
        for (const auto& ch : c->children()) {
            if (!ch->visible) continue;
            r = r.united(boundsThrough(*ch, toSpace * ch->localMatrix()));
        }
    }
    return r;
}

Rect DisplayObject::getBounds(const DisplayObject* space) const {
    Matrix m = worldMatrix();
    // Goes up to stage space and back down through the inverse of the other object's world matrix,
    // so the two need not be parent and child.
    if (space) m = space->worldMatrix().inverted() * m;
    return boundsThrough(*this, m);
}

double DisplayObject::width() const {
    Matrix m = localMatrix();
    return boundsThrough(*this, m).width;
}

double DisplayObject::height() const {
    Matrix m = localMatrix();
    return boundsThrough(*this, m).height;
}

// The sign of the scale is kept: a mirrored bar stays mirrored when its width is set.
void DisplayObject::setWidth(double w) {
    // Measuring through the identity matrix leaves out the object's own scale and rotation. With
    // content 50 wide and scaleX -1, setWidth(100) gives 100 / 50 = 2 and so scaleX -2. An object
    // without width keeps its scale.
    double unscaled = boundsThrough(*this, Matrix{}).width;
    if (unscaled > 0) scaleX = std::copysign(w / unscaled, scaleX);
}

void DisplayObject::setHeight(double h) {
    double unscaled = boundsThrough(*this, Matrix{}).height;
    if (unscaled > 0) scaleY = std::copysign(h / unscaled, scaleY);
}

static bool hitThrough(const DisplayObject& o, Point world, const Matrix& toWorld) {
    if (!o.visible) return false;
    // The point is taken back into the object's own space, so hitLocal can test an unrotated,
    // unscaled shape.
    if (o.hitLocal(toWorld.inverted().apply(world))) return true;
    if (auto* c = const_cast<DisplayObject&>(o).asContainer()) {
        for (const auto& ch : c->children())
            if (hitThrough(*ch, world, toWorld * ch->localMatrix())) return true;
    }
    return false;
}

bool DisplayObject::hitTestPoint(double stageX, double stageY) const {
    return hitThrough(*this, {stageX, stageY}, worldMatrix());
}

void DisplayObject::on(PointerType type, PointerHandler handler) {
    // The handler table is allocated on the first registration, so objects without handlers carry
    // only a null pointer.
    if (!handlers_) handlers_ = std::make_unique<std::array<PointerHandler, static_cast<size_t>(PointerType::Count)>>();
    (*handlers_)[static_cast<size_t>(type)] = std::move(handler);
}

void DisplayObject::off(PointerType type) {
    if (handlers_) (*handlers_)[static_cast<size_t>(type)] = nullptr;
}

bool DisplayObject::hasHandler(PointerType type) const {
    return handlers_ && static_cast<bool>((*handlers_)[static_cast<size_t>(type)]);
}

void DisplayObject::dispatchPointer(PointerEvent& e) {
    if (!hasHandler(e.type)) return;
    e.currentTarget = this;
    // Copy: the handler may replace or remove itself while it runs.
    PointerHandler h = (*handlers_)[static_cast<size_t>(e.type)];
    h(e);
}

void DisplayObject::draw(Canvas&, const Matrix&, float) {}

// ---- containers ----

DisplayObjectContainer::~DisplayObjectContainer() {
    // A child may live on through another shared_ptr; clearing its back-pointer keeps it from
    // pointing at a destroyed parent.
    for (auto& c : children_) c->parent_ = nullptr;
}

DisplayObject* DisplayObjectContainer::addChild(DisplayObjectPtr child) {
    return addChildAt(std::move(child), children_.size());
}

DisplayObject* DisplayObjectContainer::addChildAt(DisplayObjectPtr child, size_t index) {
    if (!child) return nullptr;
    DisplayObject* raw = child.get();
    // An object cannot hold itself or one of its ancestors (the tree would become a loop).
    if (DisplayObjectContainer* c = raw->asContainer(); c && c->contains(this)) return nullptr;
    if (raw->parent_) {
        // Keep the object alive while it moves.
        DisplayObjectPtr keep = raw->parent_->removeChild(raw);
        if (keep) child = keep;
        if (index > children_.size()) index = children_.size();
    }
    // Clamped after the removal above, which may have shortened this very list: re-adding the
    // first of three children with addChild passes index 3, finds two left and inserts at 2, the
    // end.
    index = std::min(index, children_.size());
    raw->parent_ = this;
    children_.insert(children_.begin() + static_cast<long>(index), std::move(child));
    ++treeChanges_;
    // A subtree arriving with 3 clips adds 3 to this container and to each ancestor; removeChildAt
    // subtracts the same way, so both must change together.
    if (const size_t n = raw->clipsWithin_)
        for (DisplayObject* a = this; a; a = a->parent_) a->clipsWithin_ += n;
    return raw;
}

DisplayObjectPtr DisplayObjectContainer::removeChild(DisplayObject* child) {
    long i = getChildIndex(child);
    if (i < 0) return nullptr;
    return removeChildAt(static_cast<size_t>(i));
}

DisplayObjectPtr DisplayObjectContainer::removeChildAt(size_t index) {
    if (index >= children_.size()) return nullptr;
    DisplayObjectPtr c = std::move(children_[index]);
    children_.erase(children_.begin() + static_cast<long>(index));
    c->parent_ = nullptr;
    ++treeChanges_;
    if (const size_t n = c->clipsWithin_)
        for (DisplayObject* a = this; a; a = a->parent_) a->clipsWithin_ -= n;
    // Holds an extra reference during the stage's pass, so dropping the returned pointer does not
    // free the object yet.
    if (keptUntilPassEnds_) keptUntilPassEnds_->push_back(c);
    return c;
}

void DisplayObjectContainer::removeChildren() {
    while (!children_.empty()) removeChildAt(children_.size() - 1);
}

bool DisplayObjectContainer::contains(const DisplayObject* d) const {
    // The walk starts at the object itself, so a container contains itself; addChildAt relies on
    // this to refuse adding a container to itself.
    for (; d; d = d->parent()) if (d == this) return true;
    return false;
}

DisplayObjectPtr DisplayObjectContainer::childPtr(const DisplayObject* child) const {
    for (const auto& c : children_) if (c.get() == child) return c;
    return nullptr;
}

DisplayObject* DisplayObjectContainer::getChildByName(std::string_view n) const {
    for (const auto& c : children_) if (c->name == n) return c.get();
    return nullptr;
}

DisplayObject* DisplayObjectContainer::findPath(std::string_view path) const {
    const DisplayObjectContainer* at = this;
    DisplayObject* found = nullptr;
    while (true) {
        size_t dot = path.find('.');
        std::string_view part = path.substr(0, dot);
        // Reached with a null container when an earlier part named a non-container; empty parts,
        // as in "a..b" or "a.", also end the search.
        if (!at || part.empty()) return nullptr;
        found = at->getChildByName(part);
        if (!found) return nullptr;
        if (dot == std::string_view::npos) return found;
        path = path.substr(dot + 1);
        at = found->asContainer();
    }
}

long DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<long>(i);
    return -1;
}

// The index counts in the list after the child is taken out: moving A to 2 in A, B, C gives B, C,
// A. The parent stays the same, so neither the change counter nor the clip counts move.
void DisplayObjectContainer::setChildIndex(DisplayObject* child, size_t index) {
    long i = getChildIndex(child);
    if (i < 0) return;
    DisplayObjectPtr c = std::move(children_[static_cast<size_t>(i)]);
    children_.erase(children_.begin() + i);
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<long>(index), std::move(c));
}

void DisplayObjectContainer::raiseToTop(DisplayObject* child) {
    if (getChildIndex(child) >= 0) setChildIndex(child, children_.size() - 1);
}

void DisplayObjectContainer::draw(Canvas& canvas, const Matrix& world, float a) {
    DisplayObject::draw(canvas, world, a);
    for (size_t i = 0; i < children_.size(); ++i) {
        DisplayObject* c = children_[i].get();
        // Skipping here drops the child's whole subtree, since its descendants are drawn only
        // through its own draw.
        if (!c->visible || c->alpha <= 0) continue;
        c->draw(canvas, world * c->localMatrix(), a * static_cast<float>(c->alpha));
    }
}

}  // namespace engine
