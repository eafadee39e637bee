// A small streaming JSON writer for the runner's dump (keys stay stable: tools outside the code read them).
#pragma once
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace fb {

// Appends text as the calls arrive and places the commas itself. It does not check the order of
// calls: the caller pairs each begin with its end and follows each key with one value or
// container.
class JsonWriter {
  public:
    std::string str() const { return out_; }

    JsonWriter& beginObject() { return open('{'); }
    JsonWriter& endObject() { return close('}'); }
    JsonWriter& beginArray() { return open('['); }
    JsonWriter& endArray() { return close(']'); }
    // The separator goes before the name; the flag then keeps the value from adding another after
    // the colon.
    JsonWriter& key(std::string_view k) {
        comma();
        string(k);
        out_ += ':';
        afterKey_ = true;
        return *this;
    }
    JsonWriter& value(std::string_view s) {
        comma();
        string(s);
        return *this;
    }
    // Without this overload a string literal would convert to bool and be written as true.
    JsonWriter& value(const char* s) { return value(std::string_view(s)); }
    JsonWriter& value(bool b) {
        comma();
        out_ += b ? "true" : "false";
        return *this;
    }
    JsonWriter& value(long long n) {
        comma();
        out_ += std::to_string(n);
        return *this;
    }
    JsonWriter& value(int n) { return value(static_cast<long long>(n)); }
    JsonWriter& value(long n) { return value(static_cast<long long>(n)); }
    JsonWriter& value(double d) {
        comma();
        if (!std::isfinite(d)) {
            out_ += "null"; // JSON has no infinities
        } else {
            char buf[32];
            // Nine significant digits are enough to read a float back exactly; a double may be
            // rounded.
            std::snprintf(buf, sizeof buf, "%.9g", d);
            out_ += buf;
        }
        return *this;
    }
    JsonWriter& value(float f) { return value(static_cast<double>(f)); }
    JsonWriter& null() {
        comma();
        out_ += "null";
        return *this;
    }
    template <class V> JsonWriter& field(std::string_view k, const V& v) { return key(k).value(v); }
    JsonWriter& vec(std::string_view k, const float* v, int n) {
        key(k).beginArray();
        for (int i = 0; i < n; ++i)
            value(v[i]);
        return endArray();
    }

  private:
    // A container is itself an element of its parent, so the parent's comma is settled before the
    // new level is pushed.
    JsonWriter& open(char c) {
        comma();
        out_ += c;
        first_.push_back(true);
        return *this;
    }
    // Needs an open level, since popping an empty vector is undefined.
    JsonWriter& close(char c) {
        out_ += c;
        first_.pop_back();
        return *this;
    }
    // Runs before each key, value and opening bracket. For {"a":1,"b":2}: "a" finds the level new
    // and clears its mark, 1 follows a key and adds nothing, "b" finds the mark cleared and adds
    // the comma.
    void comma() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (!first_.empty()) {
            if (!first_.back()) out_ += ',';
            first_.back() = false;
        }
    }
    void string(std::string_view s) {
        out_ += '"';
        // Unsigned, so UTF-8 bytes from 0x80 up do not compare as below 0x20; they pass through
        // unchanged.
        for (unsigned char c : s) {
            switch (c) {
            case '"':
                out_ += "\\\"";
                break;
            case '\\':
                out_ += "\\\\";
                break;
            case '\n':
                out_ += "\\n";
                break;
            case '\r':
                out_ += "\\r";
                break;
            case '\t':
                out_ += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out_ += buf;
                } else {
                    out_ += static_cast<char>(c);
                }
            }
        }
        out_ += '"';
    }

    std::string out_;
    // One entry for each open container, true until its first element is written.
    std::vector<bool> first_;
    bool afterKey_ = false;
};

} // namespace fb
