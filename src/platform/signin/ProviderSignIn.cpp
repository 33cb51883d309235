/*
 * Plays out provider sign-ins from answers queued in advance. A request first records its call,
 * then takes the next answer for its provider, translates it into that provider's own result or
 * error types, and posts the completion to the main run loop. Queued answers and recorded calls
 * share one process-wide script, while the Google object also keeps its configuration and
 * signed-in flag. Answers must be queued before the request, because they are taken during the
 * call and not at delivery.
 */
#include "platform/signin/ProviderSignIn.h"

#include <map>
#include <utility>

#include "platform/foundation/RunLoop.h"

namespace auth {

namespace {

// Answers wait in one queue per provider, while calls of both providers share one list in the
// order they were made.
struct Script {
    std::map<Provider, std::deque<ProviderAnswer>> answers;
    std::vector<ProviderSignIn::Call> calls;
};

Script& script() {
    static Script s;
    return s;
}

}  // namespace

ProviderAnswer ProviderAnswer::credential(std::string idToken, std::string email) {
    ProviderAnswer a;
    a.kind = Kind::Credential;
    a.idToken = std::move(idToken);
    a.email = std::move(email);
    return a;
}

ProviderAnswer ProviderAnswer::otherCredential() {
    ProviderAnswer a;
    a.kind = Kind::OtherCredential;
    return a;
}

ProviderAnswer ProviderAnswer::cancel() {
    // Relies on Kind::Cancel being the default kind of an answer.
    return ProviderAnswer{};
}

ProviderAnswer ProviderAnswer::failure(int code, std::string description) {
    ProviderAnswer a;
    a.kind = Kind::Failure;
    a.code = code;
    a.description = std::move(description);
    return a;
}

void ProviderSignIn::queueAnswer(Provider provider, ProviderAnswer answer) {
    script().answers[provider].push_back(std::move(answer));
}

ProviderAnswer ProviderSignIn::takeAnswer(Provider provider) {
    // operator[] creates an empty queue for a provider not seen before, so one test covers both
    // cases.
    auto& queue = script().answers[provider];
    if (queue.empty()) return ProviderAnswer::cancel();
    ProviderAnswer a = std::move(queue.front());
    queue.pop_front();
    return a;
}

const std::vector<ProviderSignIn::Call>& ProviderSignIn::calls() {
    return script().calls;
}

void ProviderSignIn::recordCall(Call call) {
    script().calls.push_back(std::move(call));
}

void ProviderSignIn::reset() {
    // Replaces answers and calls together. The signed-in flag lives outside the script and is
    // cleared separately; the client identifiers set on the Google object stay.
    script() = Script{};
    GoogleSignIn::sharedInstance().signOut();
}

std::optional<Provider> ProviderSignIn::providerNamed(const std::string& name) {
    // The match is exact, so "Google" gives nothing.
    if (name == "google") return Provider::Google;
    if (name == "apple") return Provider::Apple;
    return std::nullopt;
}

GoogleSignIn& GoogleSignIn::sharedInstance() {
    static GoogleSignIn instance;
    return instance;
}

// The identifiers have no effect on the answer; they end up in the calls recorded from here on.
void GoogleSignIn::setConfiguration(std::string clientID, std::string serverClientID) {
    clientID_ = std::move(clientID);
    serverClientID_ = std::move(serverClientID);
}

void GoogleSignIn::signIn(Completion completion) {
    ProviderSignIn::recordCall({Provider::Google, clientID_, serverClientID_, {}});
    // Taken at once, so with two sign-ins in a row the first gets the first answer, however the
    // completions are run.
    ProviderAnswer answer = ProviderSignIn::takeAnswer(Provider::Google);
    std::optional<User> user;
    std::optional<Error> error;
    switch (answer.kind) {
        case ProviderAnswer::Kind::Credential:
            user = User{answer.idToken, answer.email};
            // The flag is set before the completion runs, so hasPreviousSignIn() is already true
            // in between. A cancel or failure leaves an earlier sign-in standing.
            signedIn_ = true;
            break;
        case ProviderAnswer::Kind::Cancel:
            error = Error{kErrorCodeCanceled, "The user canceled the sign-in flow."};
            break;
        case ProviderAnswer::Kind::OtherCredential:
        case ProviderAnswer::Kind::Failure:
            // Code 0 counts as no code: failure(7, ...) reports 7, failure(0, ...) reports -1.
            // OtherCredential has no code or description, so it reports -1 with an empty text.
            error = Error{answer.code ? answer.code : kErrorCodeUnknown, answer.description};
            break;
    }
    // Exactly one of user and error is set.
    fnd::RunLoop::main().async([completion = std::move(completion), user, error] {
        if (completion) completion(user, error);
    });
}

void GoogleSignIn::signOut() {
    signedIn_ = false;
}

// The scopes are recorded but do not change what comes back.
void AppleIDAuthorization::performRequest(const std::vector<std::string>& scopes,
                                          Completion completion) {
    ProviderSignIn::recordCall({Provider::Apple, {}, {}, scopes});
    ProviderAnswer answer = ProviderSignIn::takeAnswer(Provider::Apple);
    std::optional<Credential> credential;
    std::optional<int> error;
    switch (answer.kind) {
        case ProviderAnswer::Kind::Credential:
            // The order here is e-mail, then token, the reverse of ProviderAnswer::credential;
            // both are strings, so the compiler would not catch a swap.
            credential = Credential{true, answer.email, answer.idToken};
            break;
        case ProviderAnswer::Kind::OtherCredential:
            // Unlike the Google flow, this counts as a credential, marked as not being an Apple
            // ID, and not as an error.
            credential = Credential{false, {}, {}};
            break;
        case ProviderAnswer::Kind::Cancel:
            error = kErrorCanceled;
            break;
        case ProviderAnswer::Kind::Failure:
            // A failure without a code is reported as 1000; the description is not passed on, as
            // the completion takes just a number.
            error = answer.code ? answer.code : 1000;
            break;
    }
    fnd::RunLoop::main().async([completion = std::move(completion), credential, error] {
        if (completion) completion(credential, error);
    });
}

}  // namespace auth
