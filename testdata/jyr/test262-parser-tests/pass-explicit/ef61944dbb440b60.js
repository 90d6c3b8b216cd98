class a extends (class b extends c {}) {}
