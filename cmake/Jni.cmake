# The phone's native layer (src/native/android) speaks JNI. A phone build compiles it with the NDK into the
# game's library. A desktop build compiles it wherever a JDK is found, together with the Java stand-in of the
# game's activity (android/standin), so that its tests run it against a real Java VM; without a JDK the desktop
# game is built as before and only these are left out.
option(OSKELLE_JNI "Build the JNI native layer and its Java VM tests when a JDK is found" ON)

file(GLOB OSKELLE_ANDROID_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/native/android/*.cpp)

if(ANDROID)
    find_package(JNI REQUIRED) # the NDK's jni.h; the VM is the phone's own
    add_library(oskelle_android STATIC ${OSKELLE_ANDROID_SOURCES})
    target_link_libraries(oskelle_android PUBLIC oskelle_linked JNI::JNI PRIVATE SDL2::SDL2)
    return()
endif()
if(NOT OSKELLE_JNI)
    return()
endif()

# Debian's default JDK, unless JAVA_HOME names another; another JDK found on the machine is not preferred.
if(NOT DEFINED ENV{JAVA_HOME} AND EXISTS /usr/lib/jvm/default-java)
    set(ENV{JAVA_HOME} /usr/lib/jvm/default-java)
endif()
find_package(JNI COMPONENTS JVM)
find_package(Java 11 COMPONENTS Development)
if(NOT JNI_FOUND OR NOT Java_FOUND)
    message(STATUS "No JDK found (Debian: default-jdk-headless): the JNI native layer and its tests are not built")
    return()
endif()
message(STATUS "JNI native layer: ${JAVA_JVM_LIBRARY}, ${Java_JAVAC_EXECUTABLE}")

include(UseJava)
set(CMAKE_JAVA_COMPILE_FLAGS --release 11 -Xlint:all -encoding UTF-8)
file(GLOB_RECURSE OSKELLE_STANDIN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/android/standin/*.java)
add_jar(oskelle_standin SOURCES ${OSKELLE_STANDIN_SOURCES} OUTPUT_DIR ${CMAKE_BINARY_DIR}/android)

add_library(oskelle_android STATIC ${OSKELLE_ANDROID_SOURCES})
target_link_libraries(oskelle_android PUBLIC oskelle_linked JNI::JNI)
