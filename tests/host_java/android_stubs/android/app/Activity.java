package android.app;

public class Activity extends android.content.Context {
    protected void onCreate(android.os.Bundle savedInstanceState) {}
    protected void onPause() {}
    protected void onResume() {}
    protected void onDestroy() {}
    protected void onSaveInstanceState(android.os.Bundle outState) {}
    public void onBackPressed() {}
    public void finish() {}
    public android.content.Intent getIntent() { return null; }
    public final void runOnUiThread(Runnable action) {}
    public void setContentView(android.view.View view) {}
}
