#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/Vec2.h"
#include "platform/physics/RaycastHit2D.h"
#include "platform/services/Log.h"

namespace Platform {
class Transform;
}

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Tovanel::Framework {

/// How a hit object is drawn: its sprite's sorting-layer identifier (not the layer's rank) and
/// order in layer.
struct SpriteSortKey {
    std::int32_t sortingLayerId = 0;
    std::int32_t sortingOrder = 0;
};

/// A two-dimensional array: matrix[row][column], every row of the same length.
template <class T>
using Matrix = std::vector<std::vector<T>>;

/// Static toolbox of the framework: the picking rule, shuffling, rows and columns.
class ClassExtensions {
public:
    ClassExtensions() = delete;

    /// Casts a 2D ray (direction (0, 0): a point query) against the colliders on layerMask and
    /// returns the hit drawn on top (see PickWithOrder, with the hit objects' sprite renderers);
    /// an empty record when nothing is hit. Every pick of the game goes through this.
    [[nodiscard]] static Platform::RaycastHit2D Raycast2DWithOrder(Platform::Vec2 origin, Platform::Vec2 direction,
                                                                   float distance, int layerMask);
    /// The same, leaving out every hit on leaveOut and on the objects below it (a carried piece
    /// with colliders on its children must not catch its own drop).
    [[nodiscard]] static Platform::RaycastHit2D Raycast2DWithOrder(Platform::Vec2 origin, Platform::Vec2 direction,
                                                                   float distance, int layerMask,
                                                                   const Platform::Transform* leaveOut);

    /// Picks the hit drawn on top among ray-cast hits (nearest first): the smallest sorting-layer
    /// identifier wins, within one layer the greatest order, on a full tie the nearer hit. The
    /// scan stops at the first hit without a sprite (keyOf gives nullopt). Returns the index of
    /// the chosen hit, nullopt for no hits (then nothing is logged); logs the hit count.
    /// keyOf(hit) -> std::optional<SpriteSortKey>.
    template <class Hit, class KeyOf>
    [[nodiscard]] static std::optional<std::size_t> PickWithOrder(const std::vector<Hit>& hits, KeyOf&& keyOf) {
        if (hits.empty()) return std::nullopt;
        Platform::Log::Info("Number of raycast hits: " + std::to_string(hits.size()));
        std::size_t bestIndex = 0;
        std::int32_t bestLayer = std::numeric_limits<std::int32_t>::max();
        std::int32_t bestOrder = std::numeric_limits<std::int32_t>::max();
        for (std::size_t i = 0; i < hits.size(); ++i) {
            std::optional<SpriteSortKey> key = keyOf(hits[i]);
            if (!key) break;
            if (key->sortingLayerId < bestLayer) {
                bestIndex = i;
                bestLayer = key->sortingLayerId;
                bestOrder = key->sortingOrder;
            } else if (key->sortingLayerId == bestLayer && key->sortingOrder > bestOrder) {
                bestIndex = i;
                bestOrder = key->sortingOrder;
            }
        }
        return bestIndex;
    }

    /// Permutes items in place so that every element leaves its place (for n from the last
    /// index down to 1, swap n with a k drawn from 0 .. n-1), using the engine's shared random
    /// generator.
    template <class T>
    static void Shuffle(std::span<T> items) {
        Platform::Random& random = Platform::Engine::Current().GetRandom();
        for (std::size_t n = items.size(); n-- > 1;) {
            const auto k = static_cast<std::size_t>(random.Range(0, static_cast<int>(n)));
            std::swap(items[n], items[k]);
        }
    }
    template <class T>
    static void Shuffle(std::vector<T>& items) {
        Shuffle(std::span<T>(items));
    }

    /// A copy of one row (length: the number of columns). row must be inside the matrix.
    template <class T>
    [[nodiscard]] static std::vector<T> GetRow(const Matrix<T>& matrix, std::size_t row) {
        return matrix.at(row);
    }
    /// matrix[row][i] = rowVector[i] for every column i; rowVector needs that many elements.
    template <class T>
    static void SetRow(Matrix<T>& matrix, std::size_t row, const std::vector<T>& rowVector) {
        auto& r = matrix.at(row);
        for (std::size_t i = 0; i < r.size(); ++i) r[i] = rowVector.at(i);
    }
    /// A copy of one column (length: the number of rows). col must be inside the matrix.
    template <class T>
    [[nodiscard]] static std::vector<T> GetCol(const Matrix<T>& matrix, std::size_t col) {
        std::vector<T> out;
        out.reserve(matrix.size());
        for (const auto& r : matrix) out.push_back(r.at(col));
        return out;
    }
    /// matrix[i][col] = colVector[i] for every row i; colVector needs that many elements.
    template <class T>
    static void SetCol(Matrix<T>& matrix, std::size_t col, const std::vector<T>& colVector) {
        for (std::size_t i = 0; i < matrix.size(); ++i) matrix[i].at(col) = colVector.at(i);
    }
};

} // namespace Tovanel::Framework
