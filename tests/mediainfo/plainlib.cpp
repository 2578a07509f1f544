// A shared library that loads but offers none of the media-information functions.
extern "C" __attribute__((visibility("default"))) int kelvarn_plain_library_value()
{
    return 42;
}
