/*
 * Arranges children in equal cells and reports the size they would take. ArrangeChildren and
 * PreferredHeight derive columns and rows in the same way, so a height measured for a width
 * matches the later placement. Each setter marks the layout dirty.
 */
#include "platform/ui/GridLayoutGroup.h"

#include "platform/content/Registration.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Platform {

void GridLayoutGroup::Describe(Fields<GridLayoutGroup>& f) {
    f.Base<LayoutGroup>()
        .Field("cellSize", &GridLayoutGroup::cellSize_)
        .Field("spacing", &GridLayoutGroup::spacing_)
        .Field("constraint", &GridLayoutGroup::constraint_)
        .Field("constraintCount", &GridLayoutGroup::constraintCount_);
}

void GridLayoutGroup::SetCellSize(Vec2 size) {
    cellSize_ = size;
    MarkDirty();
}

void GridLayoutGroup::SetSpacing(Vec2 spacing) {
    spacing_ = spacing;
    MarkDirty();
}

void GridLayoutGroup::SetConstraint(Constraint c, int count) {
    constraint_ = c;
    constraintCount_ = count;
    MarkDirty();
}

int GridLayoutGroup::ColumnCount(int childCount, float innerWidth) const {
    int count = std::max(1, constraintCount_);
    switch (constraint_) {
    case Constraint::FixedColumnCount: return count;
    // Rounds up: 7 children in 3 rows need 3 columns.
    case Constraint::FixedRowCount: return std::max(1, (childCount + count - 1) / count);
    case Constraint::Flexible: break;
    }
    float step = cellSize_.x + spacing_.x;
    // Without a positive step the width cannot be divided, so all children share one row.
    if (step <= 0.0f) return std::max(1, childCount);
    // A small tolerance so that a width of exactly n cells gives n columns despite rounding.
    return std::max(1, static_cast<int>(std::floor((innerWidth + spacing_.x + 0.001f) / step)));
}

void GridLayoutGroup::ArrangeChildren(const UiRect& rect) {
    std::vector<RectTransform*> children = LayoutChildren();
    if (children.empty()) return;
    auto n = static_cast<int>(children.size());
    UiRect inner{{rect.min.x + padding_.left, rect.min.y + padding_.bottom},
                 {rect.max.x - padding_.right, rect.max.y - padding_.top}};
    // Columns are capped at the number of children, so a short single row is aligned by its real
    // width.
    int columns = std::min(ColumnCount(n, inner.Width()), n);
    int rows = (n + columns - 1) / columns;
    Vec2 block{columns * cellSize_.x + (columns - 1) * spacing_.x, rows * cellSize_.y + (rows - 1) * spacing_.y};
    Vec2 align = AnchorFraction(childAlignment_);
    float left = inner.min.x + (inner.Width() - block.x) * align.x;
    // Y grows upwards, so rows are counted down from the top edge of the block.
    float top = inner.max.y - (inner.Height() - block.y) * (1.0f - align.y);
    for (int i = 0; i < n; ++i) {
        int col = i % columns;
        int row = i / columns;
        float x = left + col * (cellSize_.x + spacing_.x);
        float y = top - row * (cellSize_.y + spacing_.y);
        PlaceChild(*children[static_cast<std::size_t>(i)], rect, {{x, y - cellSize_.y}, {x + cellSize_.x, y}});
    }
}

float GridLayoutGroup::PreferredWidth() {
    auto n = static_cast<int>(LayoutChildren().size());
    // No width is known yet, so Flexible asks for a single row. The fixed modes ignore the 0
    // passed as width. With no children one cell is still counted, while PreferredHeight then
    // returns the padding alone.
    int columns = constraint_ == Constraint::Flexible ? std::max(1, n) : ColumnCount(n, 0.0f);
    columns = std::max(1, std::min(columns, std::max(1, n)));
    return padding_.left + padding_.right + columns * cellSize_.x + (columns - 1) * spacing_.x;
}

float GridLayoutGroup::PreferredHeight(float width) {
    auto n = static_cast<int>(LayoutChildren().size());
    float pad = padding_.top + padding_.bottom;
    if (n == 0) return pad;
    int columns = std::min(ColumnCount(n, width - padding_.left - padding_.right), n);
    int rows = (n + columns - 1) / columns;
    return pad + rows * cellSize_.y + (rows - 1) * spacing_.y;
}

} // namespace Platform
