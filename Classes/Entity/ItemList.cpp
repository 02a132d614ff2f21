/*
 * Builds six tables of records from JSON roots and answers lookups on them. Items and daily tasks
 * go into maps, where a repeated ID is logged and dropped; the other four go into vectors, which
 * keep file order and repeated IDs. The list owns the records for its whole life, so the getters
 * hand out plain pointers that the caller must not delete.
 */
#include "Entity/ItemList.h"

#include <algorithm>

#include "Entity/RecordReader.h"
#include "framework/ConfigDataCenter.h"

namespace {
template <class R>
void fillMap(std::map<int, std::unique_ptr<R>>& map, const JsonValue* root, const char* file) {
    forEachRecord<R>(root, file, [&](std::unique_ptr<R> r) {
        // Copied before the move, because the log line needs the id after the record has been
        // given up. Two rows without an ID both read 0, so the second is dropped.
        int id = r->ID;
        if (!map.emplace(id, std::move(r)).second) tableDuplicateId(file, id);
    });
}

template <class R>
void fillList(std::vector<std::unique_ptr<R>>& list, const JsonValue* root, const char* file) {
    forEachRecord<R>(root, file, [&](std::unique_ptr<R> r) { list.push_back(std::move(r)); });
}

// Null when the id is absent; a plain find, unlike operator[], adds no empty entry.
template <class R>
const R* findIn(const std::map<int, std::unique_ptr<R>>& map, int id) {
    auto it = map.find(id);
    return it == map.end() ? nullptr : it->second.get();
}

template <class R, class Pred>
const R* firstOf(const std::vector<std::unique_ptr<R>>& list, Pred pred) {
    // Scans in file order, so the earliest of several matching rows wins.
    for (const auto& r : list)
        if (pred(*r)) return r.get();
    return nullptr;
}
}  // namespace

ItemList* ItemList::getInstance() {
    static ItemList* s_instance = nullptr;
    if (!s_instance) {
        ConfigDataCenter* config = ConfigDataCenter::getInstance();
        Tables t;
        t.items = config->item();
        t.modules = config->module();
        t.dailyTasks = config->dailyTask();
        t.windows = config->window();
        t.toys = config->toy();
        t.dialogs = config->sceneDialog();
        // The roots are only read while the constructor runs; the list keeps its own records, not
        // the Tables struct.
        s_instance = new ItemList(t);
    }
    return s_instance;
}

ItemList::ItemList(const Tables& t) {
    fillMap(_items, t.items, ConfigDataCenter::kItem);
    fillList(_modules, t.modules, ConfigDataCenter::kModule);
    fillMap(_dailyTasks, t.dailyTasks, ConfigDataCenter::kDailyTask);
    fillList(_windows, t.windows, ConfigDataCenter::kWindow);
    fillList(_toys, t.toys, ConfigDataCenter::kToy);
    fillList(_dialogs, t.dialogs, ConfigDataCenter::kSceneDialog);
}

ItemList::~ItemList() = default;

const Item* ItemList::getItemByID(int id) const { return findIn(_items, id); }

const Module* ItemList::getModuleByID(int id) const {
    return firstOf(_modules, [id](const Module& m) { return m.ID == id; });
}

const Module* ItemList::getModuleByWindowID(int windowId) const {
    return firstOf(_modules, [windowId](const Module& m) { return m.WindowID == windowId; });
}

// Matches when windowId is anywhere in the list: with SubWindowID 4, 5 a search for 5 finds the
// module. An empty list matches nothing.
const Module* ItemList::getModuleBySubWindowID(int windowId) const {
    return firstOf(_modules, [windowId](const Module& m) {
        return std::find(m.SubWindowID.begin(), m.SubWindowID.end(), windowId) != m.SubWindowID.end();
    });
}

const DailyTask* ItemList::getDailyTaskByID(int day) const { return findIn(_dailyTasks, day); }

const Toy* ItemList::getToyByID(int id) const {
    return firstOf(_toys, [id](const Toy& t) { return t.ID == id; });
}

const Window* ItemList::getWindowByID(int windowId) const {
    return firstOf(_windows, [windowId](const Window& w) { return w.WindowID == windowId; });
}

std::vector<const Toy*> ItemList::getToyList() const {
    std::vector<const Toy*> out;
    for (const auto& t : _toys) out.push_back(t.get());
    return out;
}

std::vector<const Module*> ItemList::getModuleList() const {
    std::vector<const Module*> out;
    for (const auto& m : _modules) out.push_back(m.get());
    return out;
}

// Lines of one scene share the same ID, which is why the dialogs are kept in a vector and not in a
// map by ID. An unknown scene gives an empty list.
std::vector<const ScneeDialog*> ItemList::getDialogListBySceneID(int sceneId) const {
    std::vector<const ScneeDialog*> out;
    for (const auto& d : _dialogs)
        if (d->ID == sceneId) out.push_back(d.get());
    return out;
}
