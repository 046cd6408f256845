/*
 * Puts a replaceable login library behind one helper object and turns its callbacks into events
 * for the game. Awake takes the library, starts it and, if the user is already logged in, asks for
 * the profile; LogIn leads to the same queries. Answers arrive later through callbacks, so each
 * one that uses the helper first checks the shared alive_ flag. Without an available library the
 * calls return false or nothing.
 */
#include "services/FacebookHelper.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Singleton.h"

using engine::Log;

namespace {

// Starts with the unavailable library, and SetSocialLogin swaps null for it too, so the pointer is
// never null. A helper takes its copy in Awake, so a new library must be set before that.
std::shared_ptr<platform::SocialLogin>& Library() {
    static std::shared_ptr<platform::SocialLogin> library =
        std::make_shared<platform::UnavailableSocialLogin>();
    return library;
}

}  // namespace

FacebookHelper* FacebookHelper::FacebookHelperInstance() {
    return engine::Singleton<FacebookHelper>::GetOrCreate("", "FacebookHelper");
}

FacebookHelper* FacebookHelper::Existing() {
    return engine::Singleton<FacebookHelper>::Get();
}

std::string FacebookHelper::ExistingEmail() {
    const FacebookHelper* h = Existing();
    return h && h->email_ ? *h->email_ : std::string();
}

void FacebookHelper::SetSocialLogin(std::shared_ptr<platform::SocialLogin> library) {
    Library() = library ? std::move(library) : std::make_shared<platform::UnavailableSocialLogin>();
}

void FacebookHelper::Awake() {
    // A helper that loses the claim never gets a library_, which is why IsFacebookFeatureAvailable
    // tests the pointer first.
    if (!engine::Singleton<FacebookHelper>::Claim(this, true)) return;
    library_ = Library();
    firstName_.reset();
    email_.reset();
    if (!IsFacebookFeatureAvailable()) return;
    std::weak_ptr<bool> alive = alive_;
    library_->Init([this, alive] {
        // The callback holds a bare this, so it must check before touching a member. The lock
        // fails once the helper's flag is gone; a false flag covers a helper already destroyed but
        // still in memory.
        if (auto a = alive.lock(); !a || !*a) return;
        if (library_->IsLoggedIn()) {
            Log::Info("User is logged to facebook already");
            QueryProfile();
        }
    });
}

void FacebookHelper::OnDestroy() {
    *alive_ = false;
    engine::Singleton<FacebookHelper>::Release(this);
}

bool FacebookHelper::IsFacebookFeatureAvailable() const {
    return library_ && library_->IsAvailable();
}

bool FacebookHelper::IsLoggedIn() const {
    return IsFacebookFeatureAvailable() && library_->IsLoggedIn();
}

std::optional<std::string> FacebookHelper::AccesToken() const {
    return IsFacebookFeatureAvailable() ? library_->AccessToken() : std::nullopt;
}

// True means that the request was sent, not that the user is logged in; the outcome comes through
// OnUserLoggedToFacebook. False means no request and no event.
bool FacebookHelper::LogIn() {
    if (!IsFacebookFeatureAvailable() || library_->IsLoggedIn()) return false;
    std::weak_ptr<bool> alive = alive_;
    library_->LogInWithReadPermissions({"public_profile", "email"}, [this,
                                                                     alive](const platform::SocialResult& r) {
        if (auto a = alive.lock(); !a || !*a) return;
        bool success = false;
        std::optional<std::string> message;
        if (!r.error.empty()) {
            Log::Info("Error during logging to facebook: " + r.error);
            message = r.error;
        } else if (library_->IsLoggedIn()) {
            Log::Info("User is logged to facebook");
            // The name and address come through events of their own and may not be there yet when
            // the login event is raised.
            QueryProfile();
            success = true;
        } else {
            Log::Info("User is NOT logged to facebook after logging try. Probably user canceled operation.");
            message = "Operation failure: User has canceled log-in request.";
        }
        OnUserLoggedToFacebook.Raise(this, success, AccesToken(), message);
    });
    return true;
}

// The two queries are independent, so one can fail while the other still delivers.
void FacebookHelper::QueryProfile() {
    std::weak_ptr<bool> alive = alive_;
    library_->GraphGet("/me?fields=first_name", [this, alive](const platform::SocialResult& r) {
        if (auto a = alive.lock(); !a || !*a) return;
        if (!r.error.empty()) {
            Log::Info("Request username Error: " + r.error);
            return;
        }
        auto it = r.result.find("first_name");
        // An answer without a name still raises the event, with an empty string; an answer without
        // an email address leaves email_ as it was and raises none.
        firstName_ = it == r.result.end() ? std::string() : it->second;
        Log::Info("Facebook Username recived: " + *firstName_);
        OnUserFirstNameRecived.Raise(this, *firstName_);
    });
    library_->GraphGet("/me?fields=email", [this, alive](const platform::SocialResult& r) {
        if (auto a = alive.lock(); !a || !*a) return;
        if (!r.error.empty()) {
            Log::Info(r.error);
            return;
        }
        auto it = r.result.find("email");
        if (it == r.result.end()) {
            Log::Info("User has no email, or not grant email premission to this app.");
            return;
        }
        email_ = it->second;
        // The address itself stays out of the log.
        Log::Info("Facebook User email recived");
        OnUserEmailRecived.Raise(this, *email_);
    });
}

void FacebookHelper::LogOut() {
    if (IsLoggedIn()) library_->LogOut();
}

bool FacebookHelper::Share(const std::string& linkName, const std::string& linkCaption,
                           const std::string& linkDescription, const std::string& linkURL,
                           const std::string& pictureURL) {
    if (!IsFacebookFeatureAvailable()) return false;
    // The library wants the link address first, unlike this method. All five are strings, so the
    // compiler would not catch a swap. The callback uses no member and needs no alive_ check.
    library_->FeedShare(linkURL, linkName, linkCaption, linkDescription, pictureURL,
                        [](const platform::SocialResult& r) {
                            if (r.error.empty())
                                Log::Info("Share success.");
                            else
                                Log::Info("Error during shareing content to facebook: " + r.error);
                        });
    return true;
}
