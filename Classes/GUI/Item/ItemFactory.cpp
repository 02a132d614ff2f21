/*
 * Builds an item widget of the asked type, fills in its id, image and picture paths, and hands it
 * out only when both its table row and its image exist.
 */
#include "GUI/Item/ItemFactory.h"

#include "GUI/Item/ItemWidget.h"
#include "GUI/Item/LiquidDetergenWidget.h"
#include "engine/log.h"

ItemFactory* ItemFactory::getInstance() {
    static ItemFactory* s_instance = new ItemFactory();
    return s_instance;
}

ItemWidget* ItemFactory::create(engine::ui::Widget* image, EGameItemType type, int itemId,
                                const std::string& normalImage, const std::string& touchImage) {
    ItemWidget* item = nullptr;
    switch (type) {
        case GAME_ITEM_NORMAL: item = new ItemWidget(type); break;
        case GAME_ITEM_LIQUID_DETERGENT: item = new LiquidDetergenWidget(); break;
        default:
            engine::systemLog("assert", "%s function:%s line:%d", "Classes/GUI/Item/ItemFactory", "create", 46);
            return nullptr;
    }
    item->init();
    // doWidget reads the id, the image and the paths, so they must be set before it runs.
    item->_itemID = itemId;
    item->_itemImage = image;
    if (!normalImage.empty()) item->_normalImage = normalImage;
    if (!touchImage.empty()) item->_touchImage = touchImage;
    item->doWidget();

    // An item without its row or its layout image could never be played; it is not handed out.
    if (!item->_itemData || !image) {
        engine::log("ItemFactory: no item %d (%s)", itemId, !item->_itemData ? "no such row" : "no layout image");
        // The reference from new is the only one the factory holds, so release gives the failed
        // item up.
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}
