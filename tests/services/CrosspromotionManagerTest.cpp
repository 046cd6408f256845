/*
 * Exercises the promotion list and the picture downloads against a local server that serves a
 * content folder written during SetUp. A test points the client at that server or at a dead port,
 * runs frames with StepUntil until a callback or flag reports the end, and then looks at the list,
 * the image or the cache on disk. Moving to the dead port after a good download shows what is read
 * from the cache. The `finished` counter is shared by the pictures a test makes, so loops set it
 * back to zero between downloads.
 */
#include <SDL.h>
#include <SDL_image.h>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "rules/GameDataManager.h"
#include "services/CrosspromotionManager.h"
#include "tests/services/WebServicesFixture.h"

namespace {

using Source = CrosspromotionManager::CrossPromotionDataSource;

// A small picture in PNG form.
std::string PngBytes(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 200, 60, 30));
    // 65,536 bytes is ample for the 8 x 6 picture used here, whose raw pixels take 8 * 6 * 3 = 144
    // bytes. A much larger picture would need a larger buffer, as this one does not grow.
    std::vector<char> buffer(1 << 16);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    // The last argument 0 leaves the stream open, because its position is still needed on the next
    // line.
    IMG_SavePNG_RW(s, rw, 0);
    // After saving, the position equals the number of bytes written. It must be read before the
    // stream is closed, and it cuts the unused tail off the buffer.
    const auto size = SDL_RWtell(rw);
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return std::string(buffer.data(), static_cast<size_t>(size));
}

class CrosspromotionTest : public WebServicesTest {
  protected:
    void SetUp() override {
        WebServicesTest::SetUp();
        content = dataDir / "content";
        std::filesystem::create_directories(content / "pictures");
        // The first entry's "picture:" address reaches the client as a full URL. The second has a
        // text where OnSale expects a flag, to show that a wrong type keeps the default. The
        // temporary stream closes at the end of the statement, so the file is complete before the
        // server starts.
        std::ofstream(content / "promotions.json") << R"({"PromotionsList":[
            {"GameTitle":"One","MainImageURL":"picture:one.png","CrossPromoType":1},
            {"GameTitle":"Two","OnSale":"yes","CrossPromoType":2}]})";
        std::ofstream(content / "pictures" / "one.png", std::ios::binary) << PngBytes(8, 6);
        std::ofstream(content / "pictures" / "broken.png", std::ios::binary) << "not a picture";
        // One byte more than 4 MiB, 4 * 1,048,576 + 1 = 4,194,305 bytes, and not a picture in
        // content either.
        std::ofstream(content / "pictures" / "huge.png", std::ios::binary)
            << std::string((4u << 20) + 1, 'x');
        StartServer([this](server::ServerSettings& s) { s.contentDir = content.string(); });
    }
    // Reads the host at the time of the call. Tests that later move to another port build the
    // address first and keep it, because the cache is looked up by the full address.
    std::string PictureUrl(const std::string& name) const {
        return MakerWebService::Current().host + "assets/Common/Crosspromo/img/" + name;
    }
    // Builds an object with an Image first and the downloader after it, since the downloader shows
    // its result in that Image. Its finish event feeds the shared counter, for failed downloads as
    // well as good ones.
    DownloadImageFromURL* MakePicture() {
        engine::GameObject* o = engine::GameObject::Create("Picture");
        o->AddComponent<engine::ui::RectTransform>();
        o->AddComponent<engine::ui::Image>();
        auto* picture = o->AddComponent<DownloadImageFromURL>();
        picture->OnDownloadFinished.Subscribe([this](DownloadImageFromURL*) { ++finished; });
        return picture;
    }

    std::filesystem::path content;
    int finished = 0;
};

TEST_F(CrosspromotionTest, TheBuiltInListUntilAnAnswerIsCachedThenTheCacheAcrossARestart) {
    PointAt(DeadPort());
    CrosspromotionManager* manager = CrosspromotionManager::Instance();
    // Starts as the opposite of the expected value, so LOCAL can only come from the call having
    // written it.
    Source source = Source::REMOTE;
    auto list = manager->GetCurrentPromotionInfo(source, false);
    EXPECT_EQ(source, Source::LOCAL);
    ASSERT_EQ(list->PromotionsList.size(), 1u);
    EXPECT_EQ(list->PromotionsList[0]->GameTitle, "Ferrowind");
    EXPECT_EQ(list->PromotionsList[0]->MainImageURL, "img_Promo_Ferrowind");
    EXPECT_EQ(list->PromotionsList[0]->PromoURL, MakerWebService::Current().ferrowindAppStoreURL);
    // Lets the attempt on the dead port end before the manager is destroyed, so the next part
    // starts with no request under way.
    StepUntil([&] { return !manager->InConnection(); });
    Step(3);
    engine::Destroy(manager->gameObject());
    Step();

    PointAt(server->Port());
    manager = CrosspromotionManager::Instance();
    std::shared_ptr<PromotionInfoList> downloaded;
    // Subscribed before the next frame is run, so the answer cannot arrive unnoticed.
    manager->OnCrosspromotionInfoDownloaded.Subscribe(
        [&](std::shared_ptr<PromotionInfoList> l) { downloaded = l; });
    ASSERT_TRUE(StepUntil([&] { return downloaded != nullptr; }));
    EXPECT_EQ(Names(Forms("/assets/Common/Crosspromo/promo.php").at(0)),
              (std::vector<std::string>{"platform", "language", "game"}));
    EXPECT_EQ(CrosspromotionManager::GetBadgeLocalizationKey(*downloaded), "NEW!");

    // A restart: a new manager with the service gone reads the cache.
    const std::string pictureUrl = PictureUrl("one.png");
    engine::Destroy(manager->gameObject());
    Step();
    PointAt(DeadPort());
    manager = CrosspromotionManager::Instance();
    list = manager->GetCurrentPromotionInfo(source, false);
    // No frame has run since this manager was made and its port is dead, so a REMOTE list with two
    // entries must come from the cache.
    EXPECT_EQ(source, Source::REMOTE);
    EXPECT_EQ(manager->DataSource(), Source::REMOTE);
    ASSERT_EQ(list->PromotionsList.size(), 2u);
    EXPECT_EQ(list->PromotionsList[0]->MainImageURL, pictureUrl);
    EXPECT_FALSE(list->PromotionsList[1]->OnSale);  // the wrong type kept the default
    // Passing true asks for the built-in list even though a cached one exists, and the source is
    // reported as LOCAL to match.
    list = manager->GetCurrentPromotionInfo(source, true);
    EXPECT_EQ(source, Source::LOCAL);
    EXPECT_EQ(list->PromotionsList[0]->GameTitle, "Ferrowind");
}

TEST_F(CrosspromotionTest, BadgeKeyRule) {
    struct Case {
        std::vector<CrossPromoType> types;
        const char* key;
    };
    // No entries or just Regular ones give no badge. Sale beats Regular, and New beats Sale
    // whichever of the two comes first.
    const std::vector<Case> cases{{{}, ""},
                                  {{CrossPromoType::Regular}, ""},
                                  {{CrossPromoType::Sale, CrossPromoType::Regular}, "PushSaleTitle"},
                                  {{CrossPromoType::Sale, CrossPromoType::New}, "NEW!"},
                                  {{CrossPromoType::New, CrossPromoType::Sale}, "NEW!"}};
    for (const Case& c : cases) {
        PromotionInfoList list;
        for (CrossPromoType t : c.types) {
            list.PromotionsList.push_back(std::make_shared<PromotionInfo>());
            list.PromotionsList.back()->CrossPromoType = t;
        }
        EXPECT_EQ(CrosspromotionManager::GetBadgeLocalizationKey(list), c.key);
    }
}

TEST_F(CrosspromotionTest, AnswersThatAreNotListsGiveNone) {
    // The last three are valid JSON, but an array, an object without the list and a list that is a
    // number are still refused as a whole.
    for (const char* bad : {"", "not json", "[]", "{}", R"({"PromotionsList":3})"})
        EXPECT_EQ(CrosspromotionManager::ParsePromotionInfoList(bad), nullptr) << bad;
    // Inside a proper list the damage stays local. The bare 1 is dropped, a numeric title is left
    // unset, the unknown type 9 becomes Regular, and the valid IsStoreURL is kept.
    const auto parsed = CrosspromotionManager::ParsePromotionInfoList(
        R"({"PromotionsList":[1,{"GameTitle":5,"IsStoreURL":true,"CrossPromoType":9}]})");
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->PromotionsList.size(), 1u);
    EXPECT_FALSE(parsed->PromotionsList[0]->GameTitle.has_value());
    EXPECT_TRUE(parsed->PromotionsList[0]->IsStoreURL);
    EXPECT_EQ(parsed->PromotionsList[0]->CrossPromoType, CrossPromoType::Regular);
}

TEST_F(CrosspromotionTest, APngNamedPictureIsCachedAsJpegUnderAHashedNameAndReadBack) {
    DownloadImageFromURL* picture = MakePicture();
    const std::string url = PictureUrl("one.png");
    picture->SetupURL(url);
    // Setting the same address again while it is loading does not start a second download.
    picture->SetupURL(url);
    EXPECT_EQ(picture->DownloadsStarted(), 1);
    ASSERT_TRUE(StepUntil([&] { return finished == 1; }));
    EXPECT_TRUE(picture->IsAnyTextureLoaded());
    EXPECT_EQ(picture->image->color, engine::Color::White());
    const auto cached = GameDataManager::LoadPictureFile(url);
    ASSERT_TRUE(cached);
    ASSERT_GE(cached->size(), 3u);
    // JPEG data begins with the bytes 0xFF 0xD8, while a PNG file begins with 0x89, so these two
    // checks show that the picture was converted.
    EXPECT_EQ((*cached)[0], 0xFF);  // JPEG, whatever the name says
    EXPECT_EQ((*cached)[1], 0xD8);
    EXPECT_FALSE(std::filesystem::exists(dataDir / "one.png"));

    // Read back at once from the cache, with the service gone.
    PointAt(DeadPort());
    DownloadImageFromURL* again = MakePicture();
    again->SetupURL(url);
    // No frame is run between SetupURL and this check: a cached picture is loaded inside the call
    // itself.
    EXPECT_TRUE(again->IsAnyTextureLoaded());
    ASSERT_TRUE(again->image->sprite());
    // JPEG is lossy, so exact pixels could differ, but the 8 x 6 size has to survive the
    // conversion.
    EXPECT_EQ(again->image->sprite()->texture->width(), 8);
    EXPECT_EQ(again->image->sprite()->texture->height(), 6);
}

TEST_F(CrosspromotionTest, BadAddressesAndBadPicturesTouchNothingAndLeaveTheImageEmpty) {
    // None of these may start a download: three use another scheme, one is a bare asset name, and
    // the last two are http addresses without a host.
    for (const char* url : {"file:///etc/passwd", "ftp://example.org/a.png", "javascript:alert(1)",
                            "img_Promo_Ferrowind", "http://", "http:///x.png"}) {
        DownloadImageFromURL* picture = MakePicture();
        picture->SetupURL(url);
        EXPECT_EQ(picture->DownloadsStarted(), 0) << url;
    }
    std::ofstream(dataDir / "AUTOSAVE.gam") << "kept";
    // These addresses are well formed, so a download does start, but none yields a picture. Their
    // last parts match names in the data directory, where a cache that used them as file names
    // would overwrite the autosave or the stored list.
    for (const std::string name : {"", "..", "AUTOSAVE.gam", "promotionInfoList.json"}) {
        DownloadImageFromURL* picture = MakePicture();
        picture->SetupURL(PictureUrl(name));
        ASSERT_TRUE(StepUntil([&] { return picture->DownloadsStarted() == 1 && finished > 0; })) << name;
        // The counter is shared, so without this reset the next round's wait could end on the
        // previous picture's result.
        finished = 0;
        EXPECT_FALSE(picture->IsAnyTextureLoaded()) << name;
    }
    EXPECT_EQ(std::ifstream(dataDir / "AUTOSAVE.gam").rdbuf() ? true : false, true);
    std::ifstream kept(dataDir / "AUTOSAVE.gam");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(std::filesystem::exists(dataDir / "promotionInfoList.json"));

    for (const char* name : {"broken.png", "huge.png"}) {
        SCOPED_TRACE(name);
        engine::LogCapture log;
        DownloadImageFromURL* picture = MakePicture();
        picture->SetupURL(PictureUrl(name));
        ASSERT_TRUE(StepUntil([&] { return finished > 0; }));
        finished = 0;
        EXPECT_FALSE(picture->IsAnyTextureLoaded());
        // The capture is made anew for each name, so this means exactly one warning per failed
        // picture.
        EXPECT_EQ(log.Warnings().size(), 1u);
        // A failed picture leaves nothing in the cache, so a bad answer is not read back later.
        EXPECT_FALSE(GameDataManager::LoadPictureFile(PictureUrl(name)));
    }
}

}  // namespace
