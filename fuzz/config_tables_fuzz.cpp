// Configuration tables: one JSON document read as every table the game loads.
#include <rapidjson/document.h>

#include "Entity/AniList.h"
#include "Entity/ItemList.h"
#include "Entity/MessageList.h"
#include "Entity/RecordReader.h"
#include "Entity/SoundList.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Called for its side effects: the first call silences the log and sets the search path.
    fuzzing::workDir();
    rapidjson::Document doc;
    doc.Parse(reinterpret_cast<const char*>(data), size);
    if (doc.HasParseError()) return 0;
    // All six tables point at the one document, so most readers meet rows not meant for them; doc
    // must outlive the lists.
    ItemList::Tables t{&doc, &doc, &doc, &doc, &doc, &doc};
    {
        ItemList items(t);
        // Starts at -1 so lookups also meet a negative ID.
        for (int id = -1; id < 40; ++id) {
            items.getItemByID(id);
            items.getModuleByID(id);
            items.getDailyTaskByID(id);
            items.getToyByID(id);
            items.getWindowByID(id);
            items.getDialogListBySceneID(id);
        }
        items.getToyList();
        items.getModuleList();
    }
    { MessageList messages(&doc); messages.getMessageByID(1); }
    { SoundList sounds(&doc); }
    {
        AniList anis;
        anis.initAniList(&doc);
        for (int id = 0; id < 20; ++id) anis.getAnimationName(id);
        anis.releaseItemList();
    }
    // Rows are passed on unchecked, so the reader also meets rows that are not objects and fields
    // that are absent or of another type.
    if (doc.IsArray())
        for (const auto& row : doc.GetArray()) {
            RecordReader r(row, "Fuzz");
            r.readInt("ID");
            r.readFlag("Flag");
            r.readHundredths("Scale");
            r.readText("Name");
            r.readTextNullEmpty("Name");
            r.readIntList("List");
            r.readTextList("List");
        }
    return 0;
}
