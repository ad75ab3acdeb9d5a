#pragma once
// Filled vector shapes (rectangles, rounded rectangles, circles, ellipses, polygons),
// painted in order. A shape made of plain rectangles is drawn as rectangles; anything
// else is rasterized once (anti-aliased) into a picture and redrawn from it.
#include <vector>

#include "engine/DisplayObject.h"

namespace engine {

class Shape : public DisplayObject {
public:
    Shape() = default;
    // One filled rectangle, the commonest shape.
    static std::shared_ptr<Shape> rect(double w, double h, uint32_t color, double x = 0, double y = 0);

    void clear();
    void fillRect(double x, double y, double w, double h, uint32_t color);
    void fillRoundRect(double x, double y, double w, double h, double radius, uint32_t color);
    void fillCircle(double cx, double cy, double r, uint32_t color);
    void fillEllipse(double cx, double cy, double rx, double ry, uint32_t color);
    void fillPolygon(std::vector<Point> points, uint32_t color);
    // An outline `thickness` wide just inside the rectangle.
    void strokeRect(double x, double y, double w, double h, double thickness, uint32_t color);

    Rect contentBounds() const override { return bounds_; }
    void draw(Canvas& canvas, const Matrix& world, float alpha) override;

private:
    enum class Kind { Rect, RoundRect, Ellipse, Polygon };
    struct Item {
        Kind kind;
        uint32_t color;
        double x, y, w, h, r;
        std::vector<Point> points;
    };
    void push(Item item);
    void rasterize();

    std::vector<Item> items_;
    Rect bounds_;
    bool onlyRects_ = true;
    std::shared_ptr<Image> raster_;
    double rasterX_ = 0, rasterY_ = 0;
};

using ShapePtr = std::shared_ptr<Shape>;

}  // namespace engine
