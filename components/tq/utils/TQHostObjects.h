#pragma once
// The host objects behind the engine's adapters, for the utilities that hand them to host
// services (null for null, or for an engine object that is no host adapter).

class IDrawingStyleAttributes;
class IHostLanguage;
namespace TE {
class IDrawingStyle;
class ILanguage;
}  // namespace TE

IDrawingStyleAttributes* TQHostStyleOf(TE::IDrawingStyle* style);
IHostLanguage* TQHostLanguageOf(TE::ILanguage* language);
