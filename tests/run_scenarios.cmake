file(GLOB scripts "${DIR}/*.keys")
