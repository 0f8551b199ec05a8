/* stb_image's code for the browser edition (the desktop links Debian's libstb). */
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>
