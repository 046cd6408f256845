/*
 * Compares this reader and writer with a peer program run under Mono, in both directions. Each
 * fixture is built as a Graph here; in one test our bytes go to the peer, which reads and rewrites
 * them, and in the other the peer writes its own copy of the same shape. Both tests compare the
 * JSON dumps first and then the bytes, so a failure shows whether values or only the encoding
 * differ. Files pass through a temporary directory made in SetUp and removed in TearDown, and
 * without a built peer the tests are skipped.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "NrbfTestSupport.h"
#include "platform/nrbf/JsonDumper.h"
#include "platform/nrbf/Reader.h"
#include "platform/nrbf/Writer.h"

using namespace nrbf_test;
namespace fs = std::filesystem;

namespace {

Object* PromotionsFixture(Graph& g) {
    // One string object stands behind two members, so the text is written once and then referred
    // to; two equal strings would give a different stream.
    Object* url = g.NewString("https://promo.example.com/orchard/main.jpg");
    // The fields cover text beyond ASCII, a null string and a long one. The description takes 200
    // + 8 = 208 bytes in UTF-8, more than the 127 that a one-byte length prefix can hold, so its
    // prefix is the two bytes 0xD0 0x01.
    Object* entry = g.Build("PromotionInfo", kLib)
                        .String("GameTitle", "Pocket Orchard")
                        .String("Price", "4,99 zł")
                        .String("Rating", "4.1")
                        .Bool("OnSale", true)
                        .StringRef("MainImageURL", url)
                        .String("IconURL", std::nullopt)
                        .StringRef("PromoURL", url)
                        .Bool("IsStoreURL", false)
                        .String("GameDescription", std::string(200, 'w') + " — sad")
                        .Enum("CrossPromoType", "CrossPromoType", 2)
                        .Done();
    Object* list = ListOf(g, "PromotionInfo", {entry});
    return g.Build("PromotionInfoList", kLib)
        .Ref("PromotionsList", MemberType::SystemClass(list->ClassName()), list)
        .Done();
}

Object* GameFixture(Graph& g) {
    Object* comparer = Collections::NewComparer(g, MemberType::Object());
    // InternString hands back the same object for the same text, so the three snapshots share
    // their four key strings as well as the comparer. The coins value appears twice, as element 1
    // of "oc" and as "crs".
    auto snapshot = [&](bool city, int coins, int good) {
        std::vector<Collections::Entry> e = {
            {Value::Ref(g.InternString("sc")), Value::Of(Primitive::Bool(city))},
            {Value::Ref(g.InternString("oc")), Value::Ref(g.NewInt32Array({0, coins, 0, 0, 0}))},
            {Value::Ref(g.InternString("gt")), Value::Ref(g.NewEnum("GoodType", kLib, good))},
            {Value::Ref(g.InternString("crs")), Value::Of(Primitive::Int32(coins))},
        };
        return Value::Ref(
            Collections::NewDictionary(g, MemberType::Object(), MemberType::Object(), e, comparer));
    };
    Object* regions =
        Collections::NewDictionary(g, MemberType::Class("FullRegionID", kLib), MemberType::Object(),
                                   {{Value::Ref(FullRegionID(g, 0, 0, 0)), snapshot(false, 2, 4)},
                                    {Value::Ref(FullRegionID(g, 0, 0, 1)), snapshot(true, 0, 6)},
                                    {Value::Ref(FullRegionID(g, 0, 1, 0)), snapshot(false, 3, 0)}});
    // The null gameState still declares its class, because the member's type is part of the class
    // metadata even when there is no object.
    return g.Build("ComplexGameInfo", kLib)
        .Ref("mapsNumbers", MemberType::ArrayOf(PrimitiveType::Int32), g.NewInt32Array({2}))
        .Ref("regionsData", MemberType::SystemClass(regions->ClassName()), regions)
        .Ref("gameState", MemberType::Class("GameState", kLib), nullptr)
        .Done();
}

// The name is more than a label: it picks the shape in the peer's "write" command, ends the
// temporary directory's name and names the test, so it must be known to the peer and free of
// hyphens.
struct Fixture {
    const char* name;
    std::function<Object*(Graph&)> build;
};

class NrbfMonoPeer : public ::testing::TestWithParam<Fixture> {
  protected:
    void SetUp() override {
        peer_ = NRBF_PEER_DIR;
        // Skipping before dir_ is set leaves it empty, and TearDown, which runs after a skip too,
        // then removes nothing.
        if (peer_.empty() || !fs::exists(fs::path(peer_) / "peer.exe"))
            GTEST_SKIP() << "mono test peer not built";
        // The process id and the fixture name keep test processes running side by side out of each
        // other's files.
        dir_ =
            fs::temp_directory_path() / ("nrbf-peer-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    // The command goes through the shell, so the paths are quoted; callers quote the paths inside
    // args themselves. Only exit status 0 counts as success.
    bool Peer(const std::string& args) {
        std::string cmd = std::string("'") + NRBF_MONO + "' '" + peer_ + "/peer.exe' " + args;
        return std::system(cmd.c_str()) == 0;
    }
    // The stream is a temporary that closes at the end of the statement, so the bytes are on file
    // before the peer is started.
    static void WriteFile(const fs::path& p, const std::vector<uint8_t>& b) {
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    // Dumped text is compared because two graphs hold different objects, whose pointers can never
    // match.
    static std::string Dump(const std::vector<uint8_t>& bytes) {
        Graph g;
        Reader reader;
        EXPECT_TRUE(reader.Read(bytes, g)) << reader.Error();
        return JsonDumper::DumpText(g);
    }
    std::string peer_;
    fs::path dir_;
};

TEST_P(NrbfMonoPeer, PeerReadsWhatWeWrite) {
    Graph g;
    g.root = GetParam().build(g);
    std::vector<uint8_t> ours;
    Writer writer;
    ASSERT_TRUE(writer.Write(g, ours)) << writer.Error();
    WriteFile(dir_ / "ours.bin", ours);
    // This has to succeed before going on, since back.bin exists only once the peer has done its
    // work.
    ASSERT_TRUE(
        Peer("roundtrip '" + (dir_ / "ours.bin").string() + "' '" + (dir_ / "back.bin").string() + "'"));
    const auto back = ReadBytes(dir_ / "back.bin");
    // What the peer read, written again by the peer, holds the same values as what we wrote...
    EXPECT_EQ(Dump(back), JsonDumper::DumpText(g));
    // ...and is the very stream we wrote.
    EXPECT_EQ(back, ours);
}

TEST_P(NrbfMonoPeer, WeReadWhatThePeerWrites) {
    ASSERT_TRUE(Peer(std::string("write ") + GetParam().name + " '" + (dir_ / "peer.bin").string() + "'"));
    const auto theirs = ReadBytes(dir_ / "peer.bin");
    Graph g;
    // The expected graph is built here from the same fixture and not taken from the peer's bytes,
    // so both sides arrive at the values independently.
    g.root = GetParam().build(g);
    EXPECT_EQ(Dump(theirs), JsonDumper::DumpText(g));
    std::vector<uint8_t> ours;
    Writer writer;
    ASSERT_TRUE(writer.Write(g, ours)) << writer.Error();
    EXPECT_EQ(ours, theirs);
}

INSTANTIATE_TEST_SUITE_P(Shapes, NrbfMonoPeer,
                         ::testing::Values(Fixture{"turn", GoldenTurn}, Fixture{"game", GameFixture},
                                           Fixture{"promotions", PromotionsFixture}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
