/*
 * Turns a failure number into its fixed text and builds the exception object that carries both.
 * The builder takes its text from the lookup, so number and description agree in the failures made
 * here. It returns the exception without throwing it, so a caller has to write throw in front of
 * the call.
 */
#include "automation/failure.h"

namespace sorvanel {

std::string describe(std::int32_t number) {
    switch (number) {
    case err::InvalidCall: return "Invalid procedure call or argument";
    case err::Overflow: return "Overflow";
    case err::OutOfMemory: return "Out of memory";
    case err::SubscriptOutOfRange: return "Subscript out of range";
    case err::DivisionByZero: return "Division by zero";
    case err::TypeMismatch: return "Type mismatch";
    case err::InternalError: return "Internal error";
    case err::BadFileNameOrNumber: return "Bad file name or number";
    case err::FileNotFound: return "File not found";
    case err::FileAlreadyOpen: return "File already open";
    case err::DeviceIOError: return "Device I/O error";
    case err::PathFileAccessError: return "Path/File access error";
    case err::PathNotFound: return "Path not found";
    case err::ObjectNotSet: return "Object variable or With block variable not set";
    case err::InvalidUseOfNull: return "Invalid use of Null";
    case err::ControlArrayElementMissing: return "Control array element doesn't exist";
    case err::InvalidPropertyValue: return "Invalid property value";
    case err::ObjectRequired: return "Object required";
    case err::CannotCreateObject: return "ActiveX component can't create object";
    case err::MemberNotSupported: return "Object doesn't support this property or method";
    case err::InvalidPicture: return "Invalid picture";
    // A number without a case still gets a text, so the lookup rejects nothing: for 1000 it yields
    // this sentence, and the failure built from it keeps 1000 as its number.
    default: return "Application-defined or object-defined error";
    }
}

Failure failure(std::int32_t number, std::string source) {
    return Failure(number, describe(number), std::move(source));
}

}  // namespace sorvanel
