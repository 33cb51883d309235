#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace auth {

// The sign-in providers a person can sign in with on this device: the
// Google accounts SDK and the Apple ID authorisation. There is no account
// sheet here; what the person does on it is an answer queued beforehand by
// a test or by the console ("provider google TOKEN EMAIL"). With no answer
// queued the person closes the sheet (a cancellation). Replies come through
// the main run loop, as they would from the system. Main thread only.
enum class Provider { Google, Apple };

struct ProviderAnswer {
    enum class Kind {
        Credential,       // signed in: an identity token and maybe an e-mail
        OtherCredential,  // a credential that is not the provider's ID (a saved password)
        Cancel,           // the person closed the sheet
        Failure,          // the provider failed with `code` and `description`
    };
    Kind kind = Kind::Cancel;
    std::string idToken;
    std::string email;
    int code = 0;
    std::string description;

    static ProviderAnswer credential(std::string idToken, std::string email);
    static ProviderAnswer otherCredential();
    static ProviderAnswer cancel();
    static ProviderAnswer failure(int code, std::string description);
};

// The scripted side, for tests and the console.
class ProviderSignIn {
  public:
    // One call the app made: which provider, with which client identifiers
    // (Google) or scopes (Apple).
    struct Call {
        Provider provider;
        std::string clientID;
        std::string serverClientID;
        std::vector<std::string> scopes;
    };
    static void queueAnswer(Provider provider, ProviderAnswer answer);
    // The next answer for the provider (a cancellation when none is queued).
    static ProviderAnswer takeAnswer(Provider provider);
    static const std::vector<Call>& calls();
    static void recordCall(Call call);
    // Forgets queued answers and recorded calls.
    static void reset();
    // "google" or "apple"; nothing for another name.
    static std::optional<Provider> providerNamed(const std::string& name);
};

// The Google accounts SDK's shared sign-in object.
class GoogleSignIn {
  public:
    static constexpr int kErrorCodeCanceled = -5;
    static constexpr int kErrorCodeUnknown = -1;

    struct User {
        std::string idToken;
        std::string email;  // the profile's address
    };
    struct Error {
        int code = 0;
        std::string description;
    };
    using Completion = std::function<void(std::optional<User> user, std::optional<Error> error)>;

    static GoogleSignIn& sharedInstance();
    void setConfiguration(std::string clientID, std::string serverClientID);
    // The interactive sign-in.
    void signIn(Completion completion);
    void signOut();
    bool hasPreviousSignIn() const { return signedIn_; }

  private:
    std::string clientID_, serverClientID_;
    bool signedIn_ = false;
};

// Sign in with Apple: one authorisation request with its scopes.
class AppleIDAuthorization {
  public:
    static constexpr int kErrorCanceled = 1001;
    static constexpr const char* kScopeFullName = "fullName";
    static constexpr const char* kScopeEmail = "email";

    struct Credential {
        bool isAppleID = true;       // false: another kind of credential
        std::string email;           // often empty after the first sign-in
        std::string identityToken;   // UTF-8 text of the token
    };
    using Completion =
        std::function<void(std::optional<Credential> credential, std::optional<int> errorCode)>;

    static void performRequest(const std::vector<std::string>& scopes, Completion completion);
};

}  // namespace auth
