// Makes the interactive items of the rooms over their layout images.
#pragma once
#include <string>

#include "GUI/Item/ItemDefine.h"

namespace engine {
namespace ui {
class Widget;
}
}  // namespace engine
class ItemWidget;

class ItemFactory {
public:
    static ItemFactory* getInstance();

    // A new item over the layout image, bound to the item row `itemId`, already a child of the
    // image (autoreleased: the scene graph keeps it). Null, with a log line, for a type the factory
    // does not make, a null image or an id the item table lacks; callers skip a null item.
    // Empty paths are not used.
    ItemWidget* create(engine::ui::Widget* image, EGameItemType type, int itemId, const std::string& normalImage,
                       const std::string& touchImage);

private:
    ItemFactory() = default;
};
