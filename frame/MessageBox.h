#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A modal question or notice with buttons. The pop-up windows replace the default, which draws a rounded
// panel with the text and a row of buttons over the active scene.
class MessageBox {
  public:
    using Answer = std::function<void(int button)>;
    virtual ~MessageBox() = default;
    // Buttons by caption, left to right; the answer gets the index (-1 when closed without a choice).
    virtual void Show(const std::string& text, const std::vector<std::string>& buttons, Answer answer) = 0;
    virtual bool IsOpen() const = 0;
    // Closes an open box as "no choice".
    virtual void Close() = 0;

    static MessageBox& Current();
    // None restores the default.
    static void SetCurrent(std::shared_ptr<MessageBox> box);
};
