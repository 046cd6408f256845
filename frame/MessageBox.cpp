/*
 * Shows a modal question and reports the choice as a button index, through a replaceable box kept
 * in a shared slot. The default box hands a question with one or two buttons to the scene's pop-up
 * window when there is one, and otherwise to a simple box built from new game objects. Both a
 * click and a close of the simple box end in Finish, so its answer is called at most once per
 * Show. The slot creates the default on first use and is never left null.
 */
#include "frame/MessageBox.h"

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/FrameArt.h"
#include "frame/ui/PopUpWindow.h"

namespace {

using namespace engine::ui;

constexpr engine::Color kInk = engine::Color::FromBytes(43, 29, 18);
constexpr engine::Color kParchment = engine::Color::FromBytes(243, 230, 196);

// The default box: a dimmed screen, a parchment panel with the text and a row of buttons.
class SimpleMessageBox : public MessageBox {
  public:
    void Show(const std::string& text, const std::vector<std::string>& buttons, Answer answer) override {
        // A box still open is closed first, and its own answer gets -1. Storing the new answer
        // before this would send that -1 to the new question.
        Close();
        answer_ = std::move(answer);
        engine::GameObject* root = engine::GameObject::Create("Message Box");
        root->AddComponent<RectTransform>();
        auto* canvas = root->AddComponent<Canvas>();
        canvas->sortingOrder = 900;
        auto* scaler = root->AddComponent<CanvasScaler>();
        scaler->referenceResolution = {1920, 1080};
        scaler->matchWidthOrHeight = 1;
        root_ = root;

        // Clicks stop here; it draws nothing.
        engine::GameObject* blocker = engine::GameObject::Create("Blocker", root);
        blocker->AddComponent<RectTransform>()->Stretch();
        blocker->AddComponent<Image>()->color = engine::Color::FromBytes(0, 0, 0).WithAlpha(0.0f);

        // A drop shadow in place of dimming the whole screen: a full-screen blend costs the software
        // renderer a frame's budget.
        engine::GameObject* shadow = engine::GameObject::Create("Shadow", root);
        shadow->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -12}, {836, 396});
        auto* shade = shadow->AddComponent<Image>();
        shade->SetSprite(FrameArt::RoundedPanel(28));
        shade->type = Image::Type::Sliced;
        shade->color = engine::Color::FromBytes(0, 0, 0).WithAlpha(0.28f);
        shade->raycastTarget = false;

        engine::GameObject* panel = engine::GameObject::Create("Panel", root);
        panel->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {820, 380});
        auto* face = panel->AddComponent<Image>();
        face->SetSprite(FrameArt::Get("UIAtlas", "popup_frame"));
        // Without the atlas frame the panel falls back to a generated rounded one, which needs the
        // parchment tint.
        if (!face->sprite()) {
            face->SetSprite(FrameArt::RoundedPanel(24));
            face->color = kParchment;
        }
        face->type = Image::Type::Sliced;

        engine::GameObject* message = engine::GameObject::Create("Message", panel);
        message->AddComponent<RectTransform>()->Stretch(60, 150, 60, 50);
        auto* label = message->AddComponent<Text>();
        label->text = text;
        label->fontSize = 40;
        label->color = kInk;
        label->alignment = TextAnchor::MiddleCenter;

        const float width = 260, gap = 40;
        // Two buttons take 2 * 260 + 40 = 560. The test for none matters because size() is
        // unsigned and 0 - 1 would wrap to a huge number.
        const float total = buttons.size() * width + (buttons.size() > 0 ? (buttons.size() - 1) * gap : 0);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            engine::GameObject* b = engine::GameObject::Create("Button " + buttons[i], panel);
            // The row is centred on the panel: with a total of 560 the two buttons stand at -280 +
            // 130 = -150 and at 150.
            b->AddComponent<RectTransform>()->Place(
                {0.5f, 0}, {0.5f, 0}, {-total / 2 + width / 2 + i * (width + gap), 50}, {width, 90});
            auto* image = b->AddComponent<Image>();
            image->SetSprite(FrameArt::Get("UIAtlas", i == 0 ? "btn_primary" : "btn_secondary"));
            image->type = Image::Type::Sliced;
            auto* button = b->AddComponent<Button>();
            const int index = static_cast<int>(i);
            // The index is copied for each button, but the box is held as a raw this, so it must
            // outlive the buttons it made.
            button->onClick.Subscribe([this, index](Button*) { Finish(index); });
            engine::GameObject* caption = engine::GameObject::Create("Caption", b);
            caption->AddComponent<RectTransform>()->Stretch(10, 8, 10, 14);
            auto* t = caption->AddComponent<Text>();
            t->text = buttons[i];
            t->fontSize = 36;
            t->fontStyle = FontStyle::Bold;
            t->color = engine::Color::FromBytes(255, 255, 255);
            t->alignment = TextAnchor::MiddleCenter;
        }
    }

    // A root whose destruction has been requested already counts as closed, even while the object
    // still exists.
    bool IsOpen() const override { return root_.get() != nullptr && !root_->destroyRequested(); }

    void Close() override { Finish(-1); }

  private:
    // The first call closes the box; a second one, such as Close after a click, finds it closed
    // and does nothing.
    void Finish(int index) {
        if (!IsOpen()) return;
        engine::Destroy(root_.get());
        root_.reset();
        // The answer is moved out and the state cleared before the call, so the answer may itself
        // show another box. That box's root and answer are then not wiped when this call returns.
        Answer answer = std::move(answer_);
        answer_ = {};
        if (answer) answer(index);
    }

    engine::Ref<engine::GameObject> root_;
    Answer answer_;
};

// The scene's message pop-up when it has one (Yes/No as Confirm/Cancel: the first caption confirms),
// else the simple box.
class PopUpMessageBox : public MessageBox {
  public:
    void Show(const std::string& text, const std::vector<std::string>& buttons, Answer answer) override {
        PopUpWindowWithMessage* box = PopUpWindowWithMessage::Instance();
        // The pop-up has just a confirm and a cancel caption, so no buttons, or three and more, go
        // to the simple box.
        if (box == nullptr || buttons.empty() || buttons.size() > 2) {
            fallback_.Show(text, buttons, std::move(answer));
            return;
        }
        PopUpWindowWithMessage::OnCloseWindowWithConfirmOptionHandler handler;
        if (buttons.size() == 2) {
            // With two buttons an unconfirmed result is reported as the second button, 1, never as
            // -1.
            handler = [answer](bool confirmed) {
                if (answer) answer(confirmed ? 0 : 1);
            };
        } else if (answer) {
            // One button: the box offers Confirm alone and tells nobody; the answer goes with the close.
            handler = [answer](bool confirmed) { answer(confirmed ? 0 : -1); };
        }
        box->Show(text, "", std::move(handler), buttons[0], buttons.size() == 2 ? buttons[1] : "",
                  buttons.size() == 1);
    }
    // The scene's pop-up counts whoever opened it.
    bool IsOpen() const override {
        // Either box may be the open one, since the choice between them is made anew at each Show;
        // a pop-up with a show still pending counts too.
        const PopUpWindowWithMessage* box = PopUpWindowWithMessage::Instance();
        return fallback_.IsOpen() || (box != nullptr && (box->IsVisbile() || box->HasPendingShow()));
    }
    void Close() override {
        fallback_.Close();
        if (PopUpWindowWithMessage* box = PopUpWindowWithMessage::Instance()) box->Close();
    }

  private:
    SimpleMessageBox fallback_;
};

// A function-local static is built at first use, so callers do not depend on the initialisation
// order of other globals.
std::shared_ptr<MessageBox>& Slot() {
    static std::shared_ptr<MessageBox> box = std::make_shared<PopUpMessageBox>();
    return box;
}

}  // namespace

// The reference does not keep the box alive, and SetCurrent may release it; fetch it anew for each
// use.
MessageBox& MessageBox::Current() {
    return *Slot();
}

void MessageBox::SetCurrent(std::shared_ptr<MessageBox> box) {
    Slot() = box ? std::move(box) : std::make_shared<PopUpMessageBox>();
}
