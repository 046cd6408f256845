#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "platform/SocialLogin.h"

// The social-network login: logs the user in with read permissions, keeps the first name and e-mail,
// hands out the access token, logs out, shares a link. One instance per run on "FacebookHelper".
class FacebookHelper : public engine::Component {
  public:
    // The instance; made on first use.
    static FacebookHelper* FacebookHelperInstance();
    // The instance when there is one, without making it.
    static FacebookHelper* Existing();
    // The e-mail the social network gave, empty when none (or no instance).
    static std::string ExistingEmail();
    // The client library (the desktop's knows no platform); set before the instance is made.
    static void SetSocialLogin(std::shared_ptr<platform::SocialLogin> library);

    bool LogIn();
    void LogOut();
    bool Share(const std::string& linkName, const std::string& linkCaption,
               const std::string& linkDescription, const std::string& linkURL, const std::string& pictureURL);

    std::optional<std::string> AccesToken() const;
    const std::optional<std::string>& FirstName() const { return firstName_; }
    const std::optional<std::string>& Email() const { return email_; }
    bool IsFacebookFeatureAvailable() const;
    bool IsLoggedIn() const;

    // success, access token or none, error message or none
    engine::Event<FacebookHelper*, bool, std::optional<std::string>, std::optional<std::string>>
        OnUserLoggedToFacebook;
    engine::Event<FacebookHelper*, std::string> OnUserFirstNameRecived;
    engine::Event<FacebookHelper*, std::string> OnUserEmailRecived;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void QueryProfile();
    std::shared_ptr<platform::SocialLogin> library_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::optional<std::string> firstName_, email_;
};
