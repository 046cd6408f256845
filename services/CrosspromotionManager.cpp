/*
 * Fetches the list of promoted games, caches it in a file and shows the entries' pictures. After
 * Start the manager sends one request; WWWRequest parses the answer, saves it and raises the
 * event. GetCurrentPromotionInfo reads the file or builds the default entry, so menus never wait
 * for the network. DownloadImageFromURL works the same way for one picture: the cached copy is
 * shown while the download runs, and a good download replaces both.
 */
#include "services/CrosspromotionManager.h"

#include <SDL.h>
#include <SDL_image.h>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/ui/Image.h"
#include "rules/GameDataManager.h"
#include "services/MakerWebService.h"

namespace {

engine::Ref<CrosspromotionManager>& Registered() {
    static engine::Ref<CrosspromotionManager> instance;
    return instance;
}

// An absent key, a null and a value of another type all give none, which keeps them apart from an
// empty string: a Price of 5 is none, a Price of "" is empty text.
std::optional<std::string> TextField(const nlohmann::json& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// A picture's bytes as a 24-bit RGB texture; none when they do not decode.
std::shared_ptr<engine::Texture> DecodePicture(const std::string& bytes, const std::string& name) {
    // SDL reads straight from the bytes without copying them, so they must outlive the decoding.
    // An empty input yields no stream and ends here.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    // The 1 hands the stream to SDL_image, which closes it even when decoding fails.
    SDL_Surface* decoded = IMG_Load_RW(rw, 1);
    if (!decoded) return nullptr;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(decoded);
    if (!rgb) return nullptr;
    return engine::Texture::FromSurface(rgb, name);
}

std::optional<std::vector<std::uint8_t>> EncodeJpeg(SDL_Surface* surface) {
    // The memory stream cannot grow, so the buffer is sized up front: three bytes a pixel plus 64
    // KiB for headers and poor compression. A 100 by 100 picture gets 30000 + 65536 = 95536 bytes.
    std::vector<std::uint8_t> buffer(static_cast<size_t>(surface->w) * surface->h * 3 + (64u << 10));
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    if (!rw) return std::nullopt;
    // The 0 keeps the stream open, because its position afterwards is the length of the JPEG. It
    // is therefore closed by hand, and the buffer is cut to that length.
    const int rc = IMG_SaveJPG_RW(surface, rw, 0, 90);
    const Sint64 size = SDL_RWtell(rw);
    SDL_RWclose(rw);
    if (rc != 0 || size <= 0) return std::nullopt;
    buffer.resize(static_cast<size_t>(size));
    return buffer;
}

}  // namespace

CrosspromotionManager* CrosspromotionManager::Instance() {
    if (CrosspromotionManager* m = Registered().get()) return m;
    engine::GameObject* o = engine::GameObject::Create("Crosspromotion Manager");
    if (o == nullptr) return nullptr;
    o->AddComponent<CrosspromotionManager>();
    return Registered().get();
}

// Tests the registration without creating a manager, unlike Instance().
bool CrosspromotionManager::IsInstanceActive() {
    return static_cast<bool>(Registered());
}

void CrosspromotionManager::Awake() {
    if (Registered() && Registered().get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Registered() = engine::Ref<CrosspromotionManager>(this);
    engine::DontDestroyOnLoad(gameObject());
}

void CrosspromotionManager::OnDestroy() {
    if (Registered().get() == this) Registered().reset();
}

void CrosspromotionManager::Start() {
    // A duplicate turned away in Awake must not send a second request if its Start still runs.
    if (Registered().get() == this) StartRoutine(firstRun());
}

engine::Routine CrosspromotionManager::firstRun() {
    // Handlers added to the download event earlier in this frame are in place before the request
    // goes out.
    co_await engine::EndOfFrame();
    co_await StartRoutine(SendRequestToServer(true));
}

// Builds a new list on each call, so a caller may change it. The two picture fields hold bare
// names without "://", which SetupURL rejects, so no download starts for them.
std::shared_ptr<PromotionInfoList> CrosspromotionManager::GetDefaultPromotionInfo() {
    auto list = std::make_shared<PromotionInfoList>();
    auto entry = std::make_shared<PromotionInfo>();
    entry->GameTitle = "Ferrowind";
    entry->Price = "";
    entry->Rating = "";
    entry->OnSale = false;
    entry->MainImageURL = "img_Promo_Ferrowind";
    entry->IconURL = "ic_laucher192_ferrowind";
    entry->PromoURL = MakerWebService::Current().ferrowindAppStoreURL;
    entry->IsStoreURL = true;
    entry->CrossPromoType = CrossPromoType::Regular;
    list->PromotionsList.push_back(entry);
    return list;
}

std::shared_ptr<PromotionInfoList> CrosspromotionManager::GetCurrentPromotionInfo(
    CrossPromotionDataSource& crossPromotionDataSource, bool forceGetFromDefaultData) {
    crossPromotionDataSource = CrossPromotionDataSource::NOT_SET;
    if (!forceGetFromDefaultData) {
        auto cached = GameDataManager::LoadPromotionInfoListFromFile(
            GameDataManager::GetPathForFile(promotionInfoListJSONFileName));
        if (cached) {
            // REMOTE means the list came from the cache file, not that the server answered in this
            // run.
            dataSource_ = crossPromotionDataSource = CrossPromotionDataSource::REMOTE;
            return cached;
        }
    }
    dataSource_ = crossPromotionDataSource = CrossPromotionDataSource::LOCAL;
    return GetDefaultPromotionInfo();
}

std::string CrosspromotionManager::GetLocalizationKeyForCrossPromoType(CrossPromoType type) {
    if (type == CrossPromoType::Sale) return "PushSaleTitle";
    if (type == CrossPromoType::New) return "NEW!";
    return "";
}

// The enum's numbers are the ranking, so renumbering CrossPromoType changes which badge wins.
// Entries of kinds 0, 2 and 1 give the key of kind 2; an empty list stays at 0 and gives no badge.
std::string CrosspromotionManager::GetBadgeLocalizationKey(const PromotionInfoList& list) {
    int highest = 0;
    for (const auto& entry : list.PromotionsList)
        if (entry) highest = std::max(highest, static_cast<int>(entry->CrossPromoType));
    return highest == 0 ? "" : GetLocalizationKeyForCrossPromoType(static_cast<CrossPromoType>(highest));
}

std::shared_ptr<PromotionInfoList> CrosspromotionManager::ParsePromotionInfoList(const std::string& text) {
    // With exceptions switched off, bad JSON comes back as a discarded value, which the next line
    // turns into no list.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return nullptr;
    auto items = j.find("PromotionsList");
    if (items == j.end() || !items->is_array()) return nullptr;
    auto list = std::make_shared<PromotionInfoList>();
    for (const nlohmann::json& e : *items) {
        if (!e.is_object()) continue;
        auto entry = std::make_shared<PromotionInfo>();
        entry->GameTitle = TextField(e, "GameTitle");
        entry->Price = TextField(e, "Price");
        entry->Rating = TextField(e, "Rating");
        entry->MainImageURL = TextField(e, "MainImageURL");
        entry->IconURL = TextField(e, "IconURL");
        entry->PromoURL = TextField(e, "PromoURL");
        entry->GameDescription = TextField(e, "GameDescription");
        if (auto it = e.find("OnSale"); it != e.end() && it->is_boolean()) entry->OnSale = it->get<bool>();
        if (auto it = e.find("IsStoreURL"); it != e.end() && it->is_boolean())
            entry->IsStoreURL = it->get<bool>();
        if (auto it = e.find("CrossPromoType"); it != e.end() && it->is_number_integer()) {
            // Read as long long so that a huge number is not cut down into the valid range:
            // 4294967297 would become 1 in 32 bits. Values outside 0 to 2 keep the default kind.
            const auto v = it->get<long long>();
            if (v >= 0 && v <= 2) entry->CrossPromoType = static_cast<CrossPromoType>(v);
        }
        list->PromotionsList.push_back(entry);
    }
    return list;
}

// A failed call or an unreadable answer returns early, so the earlier cache file stays and no
// event is raised.
engine::Routine CrosspromotionManager::WWWRequest() {
    const MakerWebService::Form form{{PlatformPOSTParameterName, std::to_string(GetPlatformParameterValue())},
                                     {LanguagePOSTParameterName, GetLanguageParameterValue()},
                                     {GamePOSTParameterName, GamePostParameterValue}};
    auto call = MakerWebService::PostForm(MakerWebService::Current().host + PromoPath, form);
    co_await MakerWebService::Wait(call);
    if (call->Failed()) {
        engine::Log::Warning("WWW Promo JSON Download Error: " + call->ErrorText());
        co_return;
    }
    std::shared_ptr<PromotionInfoList> list = ParsePromotionInfoList(call->response.body);
    if (!list) co_return;
    // Saved before the event, so a handler that calls GetCurrentPromotionInfo can already read the
    // new list.
    GameDataManager::SavePromotionInfoListToFile(
        list.get(), GameDataManager::GetPathForFile(promotionInfoListJSONFileName));
    OnCrosspromotionInfoDownloaded.Raise(list);
}

void CrosspromotionManager::OnConnectionNotAllowed(OnlineFeaturePermissionState) {
    engine::Log::Warning(
        "Crosspormocja: Nie wysłano żądania do serwera. - Brak połączenia z inetrnetem lub Platforma nie "
        "pozwala.");
}

bool DownloadImageFromURL::IsWellFormedPictureURL(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return false;
    const std::string name = url.substr(0, scheme);
    if (name != "http" && name != "https") return false;
    const size_t hostStart = scheme + 3;
    const size_t hostEnd = url.find_first_of("/?#", hostStart);
    if (hostEnd == hostStart || hostStart >= url.size()) return false;
    // The bytes are read as unsigned; as signed values, those from 0x80 up would be negative and
    // count as control characters.
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f || c == '\\') return false;
    return true;
}

void DownloadImageFromURL::Awake() {
    if (!image) image = gameObject()->GetComponent<engine::ui::Image>();
    refreshVisibility();
}

void DownloadImageFromURL::SetupURL(const std::string& url) {
    // The address is remembered before the download ends, so repeating it does nothing, even after
    // a failure.
    if (!IsWellFormedPictureURL(url) || url == imageURL) return;
    imageURL = url;
    ++downloadsStarted_;
    StartRoutine(download(url));
    if (auto cached = GameDataManager::LoadPictureFile(url)) {
        const std::string bytes(cached->begin(), cached->end());
        if (auto texture = DecodePicture(bytes, url)) showSprite(engine::Sprite::FromTexture(texture, url));
    }
}

// Takes the address by value, because the routine outlives the call that started it and a
// reference could dangle across the wait.
engine::Routine DownloadImageFromURL::download(std::string url) {
    auto call = MakerWebService::Get(url);
    co_await MakerWebService::Wait(call);
    if (call->Failed()) {
        // A failed call leaves the cached picture on show, whereas an oversized or undecodable
        // answer clears it.
        engine::Log::Warning("Pobieranie obrazu nie powiodło się. URL: " + url +
                             ", Błąd: " + call->ErrorText());
    } else if (call->response.body.size() > MaxPictureBytes) {
        engine::Log::Warning("Picture over 4 MiB left out: " + url);
        showSprite(nullptr);
    } else if (auto texture = DecodePicture(call->response.body, url)) {
        showSprite(engine::Sprite::FromTexture(texture, url));
        // If encoding fails, the picture still shows and just is not cached.
        if (auto jpeg = EncodeJpeg(texture->surface())) GameDataManager::SavePictureFile(url, *jpeg);
    } else {
        engine::Log::Warning("Picture that does not decode left out: " + url);
        showSprite(nullptr);
    }
    // Raised after failures too, so it means finished, not shown.
    OnDownloadFinished.Raise(this);
}

void DownloadImageFromURL::SetSprite(std::shared_ptr<engine::Sprite> sprite) {
    showSprite(std::move(sprite));
}

bool DownloadImageFromURL::IsAnyTextureLoaded() const {
    return image && image->sprite() != nullptr;
}

void DownloadImageFromURL::showSprite(std::shared_ptr<engine::Sprite> sprite) {
    if (!image) return;
    image->SetSprite(std::move(sprite));
    refreshVisibility();
}

// Without a sprite the image turns fully transparent instead of showing a blank box. The event
// follows a change of colour, so swapping one picture for another raises nothing.
void DownloadImageFromURL::refreshVisibility() {
    if (!image) return;
    const engine::Color before = image->color;
    image->color = image->sprite() ? engine::Color::White() : engine::Color(1, 1, 1, 0);
    if (!(image->color == before)) OnImageVisibleStateChanged.Raise(this);
}
