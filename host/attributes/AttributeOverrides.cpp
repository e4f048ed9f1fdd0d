#include "attributes/AttributeOverrides.h"

#include "attributes/AttributeSet.h"
#include "attributes/HostObject.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>

namespace host::attributes {
namespace {

// An override that sets values of the attribute object it is applied to. A font override also
// answers the font-values switch: told 0, the object drops its font's value list, which belongs
// to the font it leaves.
class Override final : public HostObject<IApplyAttribute, IKeepFontValues> {
public:
    Override(bool changesFont, std::function<void(TextAttributes&)> apply)
        : fChangesFont(changesFont), fApply(std::move(apply)) {}

    int16_t GetSwitch() const override { return 1; }
    int32_t GetKind() const override { return 1; }
    void ApplyTo(ICompositionAttributes*, IVXUnknown* target) override {
        AttributeSet* set = AttributeSet::From(target);
        if (!set) return;
        fApply(set->Values());
        if (fChangesFont && !fKeepFontValues) set->Values().fontValues.clear();
    }
    void Set(int16_t keep) override { fKeepFontValues = keep != 0; }

private:
    IVXUnknown* Find(VXInterfaceID iid) override {
        if (iid == IID_IKEEPFONTVALUES) return fChangesFont ? static_cast<IKeepFontValues*>(this) : nullptr;
        return HostObject::Find(iid);
    }

    bool fChangesFont;
    bool fKeepFontValues = true;
    std::function<void(TextAttributes&)> fApply;
};

std::optional<double> Number(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

void Add(AttributeBossList& list, VXClassID attributeClass, bool changesFont, std::function<void(TextAttributes&)> apply) {
    auto* override = new Override(changesFont, std::move(apply));
    list.Add(attributeClass, override->AsUnknown());
    override->Release();
}

}  // namespace

bool AddOverride(AttributeBossList& list, const std::string& setting) {
    const size_t eq = setting.find('=');
    if (eq == std::string::npos) return false;
    const std::string name = setting.substr(0, eq);
    const std::string value = setting.substr(eq + 1);
    if (name == "font") {
        if (value.empty()) return false;
        const size_t slash = value.find('/');
        const std::string family = value.substr(0, slash);
        const std::string style = slash == std::string::npos ? "Regular" : value.substr(slash + 1);
        Add(list, kFontOverrideClass, true, [family, style](TextAttributes& v) {
            v.fontFamily = family;
            v.fontStyle = style;
        });
        return true;
    }
    const std::optional<double> number = Number(value);
    if (!number) return false;
    const double x = *number;
    if (name == "size" && x > 0.0) {
        Add(list, kPointSizeOverrideClass, false, [x](TextAttributes& v) { v.pointSize = x; });
    } else if (name == "tracking") {
        Add(list, kTrackingOverrideClass, false, [x](TextAttributes& v) { v.tracking = x; });
    } else if (name == "hscale" && x > 0.0) {
        Add(list, kHorizontalScaleOverrideClass, false, [x](TextAttributes& v) { v.horizontalScale = x; });
    } else {
        return false;
    }
    return true;
}

}  // namespace host::attributes
