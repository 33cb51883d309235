/*
 * Feeds XML from memory or from a file to expat and passes elements, text and CDATA sections on to
 * an XmlHandler. Both entry points create one session per document and push the bytes through it
 * in order, marking the last piece. The session collects text between events, so it reaches the
 * handler before the next element or CDATA event. Parse errors and refused declarations come back
 * as an XmlError with a position, while exceptions from the handler reach the caller as they were
 * thrown.
 */
#include "platform/foundation/XmlReader.h"

#include <expat.h>

#include <algorithm>
#include <exception>
#include <fstream>
#include <memory>

#include "platform/foundation/FileUtil.h"

namespace fnd {
namespace {

// One run of expat over one document. expat is C: nothing may unwind through
// it, so a handler's exception is held, the parse stopped, and it is thrown
// again once expat has returned.
class Session {
  public:
    explicit Session(XmlHandler& handler) : handler_(handler), parser_(XML_ParserCreate(nullptr)) {
        if (!parser_) return;
        // expat hands this address back to the static callbacks, so the session must stay where it
        // was built while parsing runs.
        XML_SetUserData(parser_.get(), this);
        XML_SetElementHandler(parser_.get(), &Session::onStart, &Session::onEnd);
        XML_SetCharacterDataHandler(parser_.get(), &Session::onText);
        XML_SetCdataSectionHandler(parser_.get(), &Session::onCdataStart, &Session::onCdataEnd);
        // A document type declaration is where internal and external entities
        // come from; refusing it refuses them all. The entity and external
        // handlers are a second lock should a declaration ever get through.
        XML_SetStartDoctypeDeclHandler(parser_.get(), &Session::onDoctype);
        XML_SetEntityDeclHandler(parser_.get(), &Session::onEntityDecl);
        XML_SetExternalEntityRefHandler(parser_.get(), &Session::onExternalEntity);
        XML_SetParamEntityParsing(parser_.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    }

    // Pieces must arrive in document order, each small enough for an int, and exactly the final
    // one with last set, which lets expat report a document that ends too early.
    std::optional<XmlError> feed(const char* data, std::size_t size, bool last) {
        if (!parser_) return XmlError{"out of memory", 0, 0};
        if (XML_Parse(parser_.get(), data, static_cast<int>(size), last ? XML_TRUE : XML_FALSE) ==
            XML_STATUS_ERROR) {
            // Stopping the parser makes XML_Parse report an error too, so a held exception is
            // checked first; otherwise the caller would get a message about an aborted parse
            // instead.
            if (failure_) std::rethrow_exception(failure_);
            std::string message =
                refusal_.empty() ? XML_ErrorString(XML_GetErrorCode(parser_.get())) : refusal_;
            // expat counts columns from 0 and lines from 1; the added 1 makes both start at 1.
            return XmlError{std::move(message),
                            static_cast<int>(XML_GetCurrentLineNumber(parser_.get())),
                            static_cast<int>(XML_GetCurrentColumnNumber(parser_.get())) + 1};
        }
        if (last) flushText();
        // The flush above runs after expat has returned, so an exception held there has not been
        // seen by the check in the error branch.
        if (failure_) std::rethrow_exception(failure_);
        return std::nullopt;
    }

  private:
    static Session& self(void* data) { return *static_cast<Session*>(data); }

    template <typename F>
    void guarded(F&& f) {
        // expat may still make some callbacks after a stop; once a handler has thrown, it is not
        // called again.
        if (failure_) return;
        try {
            f();
        } catch (...) {
            failure_ = std::current_exception();
            XML_StopParser(parser_.get(), XML_FALSE);
        }
    }

    void refuse(const char* why) {
        // Kept because expat's own error would only say that parsing was aborted.
        refusal_ = why;
        XML_StopParser(parser_.get(), XML_FALSE);
    }

    // expat may split one run of text over several callbacks, for instance at a line break or the
    // end of a buffer. Joining the parts gives the handler one call per run; "a<!-- x -->b"
    // arrives as "ab", since comments raise no event here.
    void flushText() {
        if (text_.empty()) return;
        std::string text = std::move(text_);
        // A moved-from string has an unspecified value, so it is cleared before new text is
        // appended.
        text_.clear();
        guarded([&] { handler_.characters(text); });
    }

    static void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** atts) {
        Session& s = self(data);
        s.flushText();
        std::vector<XmlAttribute> attributes;
        // expat passes names and values alternately and ends the list with a null pointer, hence
        // the step of 2.
        for (int i = 0; atts[i]; i += 2) attributes.push_back({atts[i], atts[i + 1]});
        s.guarded([&] { s.handler_.startElement(name, attributes); });
    }

    static void XMLCALL onEnd(void* data, const XML_Char* name) {
        Session& s = self(data);
        s.flushText();
        s.guarded([&] { s.handler_.endElement(name); });
    }

    static void XMLCALL onText(void* data, const XML_Char* text, int length) {
        Session& s = self(data);
        (s.inCdata_ ? s.cdata_ : s.text_).append(text, static_cast<std::size_t>(length));
    }

    static void XMLCALL onCdataStart(void* data) {
        Session& s = self(data);
        // Text before the section must be delivered first to keep document order.
        s.flushText();
        s.inCdata_ = true;
    }

    static void XMLCALL onCdataEnd(void* data) {
        Session& s = self(data);
        s.inCdata_ = false;
        std::string text = std::move(s.cdata_);
        s.cdata_.clear();
        // Called for an empty section too, unlike ordinary text, which is skipped when empty.
        s.guarded([&] { s.handler_.cdata(text); });
    }

    static void XMLCALL onDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*,
                                  int) {
        self(data).refuse("document type declarations are not allowed");
    }

    static void XMLCALL onEntityDecl(void* data, const XML_Char*, int, const XML_Char*, int,
                                     const XML_Char*, const XML_Char*, const XML_Char*,
                                     const XML_Char*) {
        self(data).refuse("entity declarations are not allowed");
    }

    static int XMLCALL onExternalEntity(XML_Parser, const XML_Char*, const XML_Char*,
                                        const XML_Char*, const XML_Char*) {
        // This value makes expat fail the parse instead of carrying on without the entity.
        return XML_STATUS_ERROR;
    }

    struct FreeParser {
        void operator()(XML_Parser p) const { XML_ParserFree(p); }
    };

    // Held by reference, so the handler must outlive the session.
    XmlHandler& handler_;
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, FreeParser> parser_;
    std::string text_;
    std::string cdata_;
    bool inCdata_ = false;
    std::string refusal_;
    // The first exception a handler threw; while set, it blocks further handler calls.
    std::exception_ptr failure_;
};

}  // namespace

std::optional<XmlError> XmlReader::parse(std::string_view document, XmlHandler& handler) {
    Session session(handler);
    // expat takes an int length; large documents go in slices.
    constexpr std::size_t kSlice = 1 << 30;
    // The body runs at least once, so an empty document still reaches expat and is reported as an
    // error. A document of 2.5 GiB goes in as slices of 1, 1 and 0.5 GiB, with last set on the
    // third.
    do {
        std::size_t n = std::min(document.size(), kSlice);
        bool last = n == document.size();
        if (auto error = session.feed(document.data(), n, last)) return error;
        document.remove_prefix(n);
    } while (!document.empty());
    return std::nullopt;
}

std::optional<XmlError> XmlReader::parseFile(const std::filesystem::path& path,
                                             XmlHandler& handler) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return XmlError{"cannot open " + FileUtil::logName(path), 0, 0};
    Session session(handler);
    std::string buffer(64 * 1024, '\0');
    while (true) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        std::size_t n = static_cast<std::size_t>(in.gcount());
        // Checked before feeding, so a failed read is not taken for the end of the document.
        if (in.bad()) return XmlError{"cannot read " + FileUtil::logName(path), 0, 0};
        // A short read sets eof. A file of exactly 64 KiB fills the buffer without it; the next
        // round reads 0 bytes and feeds an empty last piece, which finishes the parse.
        bool last = in.eof();
        if (auto error = session.feed(buffer.data(), n, last)) return error;
        if (last) return std::nullopt;
    }
}

// The result points into the given vector and is valid only as long as that is unchanged; null
// means the attribute is absent, which differs from an empty value.
const std::string* XmlReader::attribute(const std::vector<XmlAttribute>& attributes,
                                        std::string_view name) {
    for (const auto& a : attributes)
        if (a.name == name) return &a.value;
    return nullptr;
}

}  // namespace fnd
