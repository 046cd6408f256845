/*
 * Checks that lists and maps built as object graphs get the right sizes, versions and shared
 * parts, and that their contents come back out. Values go in through NewList and NewDictionary and
 * are read through ListItems and DictionaryEntries, whose result tests false when the object is
 * refused. One test also sends nested maps through Writer, Reader and JsonDumper, so order and
 * sharing are checked after a trip through bytes.
 */
#include <gtest/gtest.h>

#include "NrbfTestSupport.h"
#include "platform/nrbf/JsonDumper.h"
#include "platform/nrbf/Reader.h"
#include "platform/nrbf/Writer.h"

using namespace nrbf_test;

namespace {

// Capacities start at 4 and double, so 5 items need 8 and 33 need 64. Hash sizes step through 3,
// 7, 17, 37 and 89, each more than twice the one before: 8 entries give 17, although the prime 11
// would hold them, because the size follows growth from a smaller table.
TEST(NrbfCollections, GrowthRulesOfListAndMap) {
    const std::pair<int, int> list[] = {{0, 0}, {1, 4}, {4, 4}, {5, 8}, {10, 16}, {27, 32}, {33, 64}};
    for (auto [count, capacity] : list) EXPECT_EQ(Collections::ListCapacity(count), capacity) << count;
    const std::pair<int, int> map[] = {{0, 0}, {1, 3}, {3, 3}, {4, 7}, {8, 17}, {12, 17}, {18, 37}, {40, 89}};
    for (auto [count, size] : map) EXPECT_EQ(Collections::DictionaryHashSize(count), size) << count;
}

TEST(NrbfCollections, ListReadsItsCountNotItsCapacity) {
    Graph g;
    Object* list = ListOf(g, "Card", {g.Build("Card", kLib).Done(), g.Build("Card", kLib).Done()});
    const Object* items = list->GetObject("_items");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->elements.size(), 4u);
    EXPECT_TRUE(items->elements[3].IsNull());
    // ListOf passed no capacity or version, so the list looks as if its two items had been added
    // one at a time: room for 4, version 2.
    EXPECT_EQ(list->GetInt32("_version"), 2);
    EXPECT_EQ(items->elementType, MemberType::Class("Card", kLib));
    EXPECT_EQ(list->info->memberTypes[0], MemberType::Class("Card[]", kLib));
    // The two null slots behind the count are spare room and must not come out as items.
    auto read = Collections::ListItems(list);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), 2u);

    // Empty lists of one type share one empty item array.
    Object* a = ListOf(g, "Card", {});
    Object* b = ListOf(g, "Card", {});
    EXPECT_EQ(a->GetObject("_items"), b->GetObject("_items"));
    EXPECT_NE(a->GetObject("_items"), ListOf(g, "GoodInfo", {})->GetObject("_items"));
}

TEST(NrbfCollections, BrokenListsAreRefused) {
    Graph g;
    std::string why;
    EXPECT_FALSE(Collections::ListItems(nullptr, &why));
    EXPECT_EQ(why, "not a list");
    Object* over =
        Collections::NewList(g, MemberType::Of(PrimitiveType::Int32), {Value::Of(Primitive::Int32(1))});
    // A single item gives a capacity of 4, so a count of 9 would lead past the end of the item
    // array.
    over->members[1] = Value::Of(Primitive::Int32(9));  // _size past the capacity
    EXPECT_FALSE(Collections::ListItems(over, &why));
    EXPECT_EQ(why, "list count over its capacity");
}

TEST(NrbfCollections, MapRoundTripsWithTextKeysAndSharedComparer) {
    Graph g;
    // One comparer object serves both snapshots; the pointer comparison after reading depends on
    // it being passed in here, not made per map.
    Object* comparer = Collections::NewComparer(g, MemberType::Object());
    auto snapshot = [&](int coins) {
        std::vector<Collections::Entry> e = {
            {Value::Ref(g.InternString("sc")), Value::Of(Primitive::Bool(true))},
            {Value::Ref(g.InternString("oc")), Value::Ref(g.NewInt32Array({0, 3, 0, 0, 0}))},
            {Value::Ref(g.InternString("gt")), Value::Ref(g.NewEnum("GoodType", kLib, 4))},
            {Value::Ref(g.InternString("crs")), Value::Of(Primitive::Int32(coins))},
        };
        return Collections::NewDictionary(g, MemberType::Object(), MemberType::Object(), e, comparer);
    };
    Object* regions =
        Collections::NewDictionary(g, MemberType::Class("FullRegionID", kLib), MemberType::Object(),
                                   {{Value::Ref(FullRegionID(g, 0, 0, 0)), Value::Ref(snapshot(2))},
                                    {Value::Ref(FullRegionID(g, 0, 0, 1)), Value::Ref(snapshot(0))}});
    g.root = g.Build("ComplexGameInfo", kLib)
                 .Ref("regionsData", MemberType::SystemClass(regions->ClassName()), regions)
                 .Done();
    std::vector<uint8_t> bytes;
    Writer writer;
    ASSERT_TRUE(writer.Write(g, bytes)) << writer.Error();

    Graph back;
    Reader reader;
    ASSERT_TRUE(reader.Read(bytes, back)) << reader.Error();
    auto entries = Collections::DictionaryEntries(back.root->GetObject("regionsData"));
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    // Entries keep the order they were given in, so index 1 is the key built with region 1.
    EXPECT_EQ((*entries)[1].key.object->GetInt32("regionId"), 1);
    auto first = Collections::DictionaryEntries((*entries)[0].value.object);
    auto second = Collections::DictionaryEntries((*entries)[1].value.object);
    ASSERT_TRUE(first && second);
    EXPECT_EQ((*first)[0].key.object, (*second)[0].key.object);  // one set of key texts
    EXPECT_EQ((*entries)[0].value.object->GetObject("Comparer"),
              (*entries)[1].value.object->GetObject("Comparer"));
    // Four entries do not fit a table of 3, so the size moves on to 7.
    EXPECT_EQ((*entries)[0].value.object->GetInt32("HashSize"), 7);

    const auto dump = JsonDumper::Dump(back);
    // The outer map has class keys and dumps as an array of pairs, while a snapshot has text keys
    // and dumps as an object that can be indexed by "crs".
    EXPECT_EQ(dump["value"]["regionsData"][0]["value"]["type"], "Dictionary<Object,Object>");
    EXPECT_EQ(dump["value"]["regionsData"][1]["value"]["value"]["crs"],
              (nlohmann::ordered_json{{"type", "Int32"}, {"value", 0}}));
    EXPECT_EQ(dump["value"]["regionsData"][0]["value"]["value"]["oc"]["type"], "Int32[]");
    EXPECT_EQ(dump["value"]["regionsData"][0]["value"]["value"]["gt"],
              (nlohmann::ordered_json{{"type", "GoodType"}, {"value", 4}}));
}

TEST(NrbfCollections, EmptyMapHasNoPairs) {
    Graph g;
    Object* map =
        Collections::NewDictionary(g, MemberType::String(), MemberType::Of(PrimitiveType::Int32), {});
    // With no entries the table has size 0 and the pairs member is left out altogether; reading
    // must take that as an empty map, not as a broken one.
    EXPECT_EQ(map->GetInt32("HashSize"), 0);
    EXPECT_FALSE(map->Has("KeyValuePairs"));
    auto entries = Collections::DictionaryEntries(map);
    ASSERT_TRUE(entries);
    EXPECT_TRUE(entries->empty());
}

}  // namespace
