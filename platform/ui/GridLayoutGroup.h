#pragma once

#include "platform/ui/LayoutGroup.h"

namespace Platform {

/// Places its children in cells of one size, row by row from the upper-left corner. The
/// column count fits the width (Flexible), is fixed (FixedColumnCount), or follows from a fixed
/// row count (FixedRowCount); at least one. The block of cells is placed by childAlignment.
class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    static void Describe(Fields<GridLayoutGroup>& f);

    void ArrangeChildren(const UiRect& rect) override;
    [[nodiscard]] float PreferredWidth() override;
    [[nodiscard]] float PreferredHeight(float width) override;

    [[nodiscard]] Vec2 CellSize() const { return cellSize_; }
    void SetCellSize(Vec2 size);
    [[nodiscard]] Vec2 Spacing() const { return spacing_; }
    void SetSpacing(Vec2 spacing);
    void SetConstraint(Constraint c, int count);
    /// The number of columns used for childCount children in a rect of the given inner width.
    [[nodiscard]] int ColumnCount(int childCount, float innerWidth) const;

private:
    Vec2 cellSize_{100.0f, 100.0f};
    Vec2 spacing_;
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
};

} // namespace Platform
