// The item, module, daily task, window, toy and story-line tables, loaded once on first use.
#pragma once
#include <map>
#include <memory>
#include <vector>

#include "Entity/DailyTask.h"
#include "Entity/Item.h"
#include "Entity/Module.h"
#include "Entity/ScneeDialog.h"
#include "Entity/Toy.h"
#include "Entity/Window.h"
#include "engine/ref.h"

class ItemList : public engine::Ref {
public:
    // The roots of the six tables; a null root is a table whose file gave no document.
    struct Tables {
        const JsonValue* items = nullptr;
        const JsonValue* modules = nullptr;
        const JsonValue* dailyTasks = nullptr;
        const JsonValue* windows = nullptr;
        const JsonValue* toys = nullptr;
        const JsonValue* dialogs = nullptr;
    };

    // Created on first use from the shipped tables; never freed.
    static ItemList* getInstance();

    explicit ItemList(const Tables& tables);
    ~ItemList() override;

    const Item* getItemByID(int id) const;
    const Module* getModuleByID(int id) const;
    const Module* getModuleByWindowID(int windowId) const;
    const Module* getModuleBySubWindowID(int windowId) const;
    const DailyTask* getDailyTaskByID(int day) const;
    const Toy* getToyByID(int id) const;
    const Window* getWindowByID(int windowId) const;
    std::vector<const Toy*> getToyList() const;
    std::vector<const Module*> getModuleList() const;
    // Lines of the scene in file order.
    std::vector<const ScneeDialog*> getDialogListBySceneID(int sceneId) const;

private:
    std::map<int, std::unique_ptr<Item>> _items;
    std::map<int, std::unique_ptr<DailyTask>> _dailyTasks;
    std::vector<std::unique_ptr<Module>> _modules;
    std::vector<std::unique_ptr<Window>> _windows;
    std::vector<std::unique_ptr<Toy>> _toys;
    std::vector<std::unique_ptr<ScneeDialog>> _dialogs;
};
